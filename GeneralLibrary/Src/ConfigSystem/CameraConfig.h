// The camera configuration of a title, read from "res/CamCfg.xml" in the title's folder
// (minimal form; the typed configuration tree comes with the configuration files).
#pragma once
#include "Base/singleton.h"

class CameraConfig : public Singleton<CameraConfig, Tag_Singleton_Manual> {
public:
    CameraConfig();
    ~CameraConfig();
    // True when the configuration file was read; a title without one is fine.
    bool LoadConfig();
    void ReleaseConfig();

private:
    bool mLoaded;
};
