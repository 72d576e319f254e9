// The gallery's application object: before the base Enter it switches the OpenGL path off and
// creates the widget manager that serves as the game manager; at exit it destroys it. It keeps
// the suspended span so that the time spent suspended is not counted as frame time.
#pragma once
#include "Corvel/VuWidgetInstance.h"

#include <boost/shared_ptr.hpp>

class VuGalleryApptInstance : public VuWidgetInstance {
public:
    explicit VuGalleryApptInstance(void* launch);
    ~VuGalleryApptInstance() override;

    void Enter() override;
    void Update() override;
    void Exit() override;
    void Suspend() override;
    void Resume() override;
    void Frame(unsigned int ms) override;
    void OnPreExit() override;

    virtual int Init();
    virtual int ShutDown();
    virtual int Frame();

    Tovrel::Ondra::S32 GetSuspendedSpan() const { return mSuspendedSpan; }

private:
    Tovrel::Ondra::S32 mSuspendedSpan;
};

// The one application object (set by its constructor).
extern VuGalleryApptInstance* gTheApp;
VuGalleryApptInstance* GetTheApp();

// The application manager looks the entry point up by its unmangled name and calls it as C++.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" __attribute__((visibility("default")))
boost::shared_ptr<CAppInterface> CreateApp(void* launch);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
