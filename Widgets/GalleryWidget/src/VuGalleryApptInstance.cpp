/*
 * Passes the widget's life cycle on to the base instance and adds the gallery's own steps around
 * it. CreateApp builds the object, Enter runs Init to install the manager before the base starts,
 * and OnPreExit takes the manager down again. Suspend and Resume work as a pair through
 * mSuspendedSpan.
 */
#include "VuGalleryApptInstance.h"
#include "WidgetManager.h"

#include <KernelMPI.h>

VuGalleryApptInstance* gTheApp = nullptr;

VuGalleryApptInstance* GetTheApp()
{
    return gTheApp;
}

VuGalleryApptInstance::VuGalleryApptInstance(void* launch)
    : VuWidgetInstance(launch), mSuspendedSpan(0)
{
    gTheApp = this;
}

VuGalleryApptInstance::~VuGalleryApptInstance()
{
    // A newer instance may have taken the pointer over; it is then left alone.
    if (gTheApp == this)
        gTheApp = nullptr;
}

void VuGalleryApptInstance::Enter()
{
    Init();
    VuWidgetInstance::Enter();
}

int VuGalleryApptInstance::Init()
{
    VuWidgetInstance::SetIsUseOgl(0);
    SetGameManager(WidgetManager::sCreate());
    return 1;
}

void VuGalleryApptInstance::Update()
{
    VuWidgetInstance::Update();
}

void VuGalleryApptInstance::Frame(unsigned int ms)
{
    VuWidgetInstance::Frame(ms);
}

void VuGalleryApptInstance::Exit()
{
    VuWidgetInstance::Exit();
}

void VuGalleryApptInstance::OnPreExit()
{
    // The manager's destructor frees nothing, so Destroy must release the services before the
    // singleton goes.
    WidgetManager::sInstance().Destroy();
    WidgetManager::sDestroy();
}

void VuGalleryApptInstance::Suspend()
{
    VuWidgetInstance::Suspend();
    mSuspendedSpan = (Tovrel::Ondra::S32)(elapseTime() - mLastTick);
}

void VuGalleryApptInstance::Resume()
{
    PushWorkingPath();
    // Puts the last tick as far back as it was at suspension: with a last tick of 1000, suspended
    // at 1016 and resumed at 9000, it becomes 8984, so the next frame measures from 16 and not
    // from 8000.
    mLastTick = elapseTime() - (Tovrel::Ondra::U32)mSuspendedSpan;
}

int VuGalleryApptInstance::ShutDown()
{
    Exit();
    return 1;
}

int VuGalleryApptInstance::Frame()
{
    VuWidgetInstance::Update();
    return 1;
}

boost::shared_ptr<CAppInterface> CreateApp(void* launch)
{
    // The pool does not exist yet: the object's constructor creates it.
    // When the count object cannot be made, shared_ptr deletes the object and rethrows.
    return boost::shared_ptr<CAppInterface>(new VuGalleryApptInstance(launch));
}
