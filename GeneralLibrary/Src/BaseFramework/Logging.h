// The activity-log interface that games report through (minimal form; the reporting
// operations come with the activity log).
#pragma once

class Logging {
public:
    Logging()
        : mTitleOpen(false), mGameOpen(false), mGameAreaOpen(false), mActivityOpen(false),
          mCyoOpen(false)
    {
    }
    virtual ~Logging() {}

protected:
    bool mTitleOpen;
    bool mGameOpen;
    bool mGameAreaOpen;
    bool mActivityOpen;
    bool mCyoOpen;
};
