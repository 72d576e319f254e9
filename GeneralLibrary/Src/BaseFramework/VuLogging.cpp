#include "BaseFramework/VuLogging.h"

VuLogging::VuLogging() {}

VuLogging::~VuLogging() {}
