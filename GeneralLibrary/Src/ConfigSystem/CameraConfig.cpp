/*
 * Loads and releases one configuration tree read from a fixed path.
 */
#include "ConfigSystem/CameraConfig.h"

CameraConfig::CameraConfig() {}

CameraConfig::~CameraConfig() {}

bool CameraConfig::LoadConfig() { return mConfig.load("res/CamCfg.xml"); }

void CameraConfig::ReleaseConfig() { mConfig.release(); }
