// The math-facts tutorial's application object: it reads the start record, writes the
// tutorial's start and exit records, and creates, drives and deletes one lesson.
#pragma once
#include "AppInterface.h"
#include "MathFactsBase.h"
#include "TutorialData.h"

#include <boost/scoped_ptr.hpp>

class CEnglishMathFactsTutorial : public CAppInterface {
public:
    explicit CEnglishMathFactsTutorial(const tEnglishMathFactsTutorialData& data);
    ~CEnglishMathFactsTutorial() override;

    void Enter() override;
    void Update() override;
    void Exit() override;
    void Suspend() override;
    void Resume() override;

    // The running lesson; null before Enter, after Exit and after a refused start.
    CMathFactsBase* GetLesson() const { return mLesson.get(); }

private:
    Tovrel::Ondra::S32 mType;
    Tovrel::Ondra::S32 mOperand1;
    Tovrel::Ondra::S32 mOperand2;
    Tovrel::Ondra::S32 mResult;
    Glib::ustring mParams;
    boost::scoped_ptr<CMathFactsBase> mLesson;
};

// The application manager looks the entry point up by its unmangled name and calls it as C++.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
boost::shared_ptr<CAppInterface> CreateApp(void* data);
void DestroyApp(CAppInterface* app);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
