// The camera configuration of a title: the configuration tree of "res/CamCfg.xml" in the
// title's folder (a title without one has an empty tree).
#pragma once
#include "Base/singleton.h"
#include "ConfigSystem/ConfigFile.h"

class CameraConfig : public Singleton<CameraConfig, Tag_Singleton_Manual> {
public:
    CameraConfig();
    ~CameraConfig();
    // True when the configuration file was read.
    bool LoadConfig();
    void ReleaseConfig();

    ConfigFile& GetConfig() { return mConfig; }
    const ConfigFile& GetConfig() const { return mConfig; }

private:
    ConfigFile mConfig;
};
