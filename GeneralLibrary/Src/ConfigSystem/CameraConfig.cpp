#include "ConfigSystem/CameraConfig.h"
#include "FileSystem/File.h"

CameraConfig::CameraConfig() : mLoaded(false) {}

CameraConfig::~CameraConfig() {}

bool CameraConfig::LoadConfig()
{
    File file;
    mLoaded = file.open("res/CamCfg.xml", "rb");
    file.close();
    return mLoaded;
}

void CameraConfig::ReleaseConfig() { mLoaded = false; }
