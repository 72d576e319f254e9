#include "External/waf/WafArchiveManager.h"

WafArchiveManager::WafArchiveManager() {}

WafArchiveManager::~WafArchiveManager() {}

void WafArchiveManager::Initialize(const std::string&) {}
