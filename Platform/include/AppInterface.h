// The application interface that the application manager drives, and the loading contract.
//
// A plug-in exports, unmangled:
//   boost::shared_ptr<CAppInterface> CreateApp(void* data);
//   void DestroyApp(CAppInterface* app);            (optional)
// The manager calls Enter once, Update once per frame, Suspend/Resume around interruptions,
// Exit once, and then drops its shared pointer (or calls DestroyApp, never both).
// Shared-pointer counts are guarded by a pthread mutex (BOOST_SP_USE_PTHREADS, set by the build).
#pragma once
#include <boost/shared_ptr.hpp>

class CAppInterface {
public:
    CAppInterface() {}
    virtual ~CAppInterface() {}
    virtual void Enter() = 0;
    virtual void Update() = 0;
    virtual void Exit() = 0;
    virtual void Suspend() {}
    virtual void Resume() {}
};

typedef boost::shared_ptr<CAppInterface> (*tCreateAppFn)(void* data);
typedef void (*tDestroyAppFn)(CAppInterface* app);
