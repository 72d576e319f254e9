// The activity log over the platform's log files (minimal form; nothing is appended yet).
#pragma once
#include "BaseFramework/Logging.h"

class VuLogging : public Logging {
public:
    VuLogging();
    ~VuLogging() override;
};
