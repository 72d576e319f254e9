// Activity log: the records a title writes about what the child does (title, game, game area,
// activity, create-your-own work, levels, tutorials, hints, answers).
//
// Every record is a CLogData with a readable one-line form (Text()). There are two logs: the
// title's activity log (CLogFile::Instance(), named "title") and the application manager's log
// (CAppManager::GetLogFile(), named "app"). Append writes one line per record,
// "<clock ms>:<log name> <text>", to the device's activity log (activity.log in the device
// folder); the simulator also copies the lines of its run to activity.log in its output folder.
// Append copies what it needs: the record may be released as soon as Append returns. It
// returns kNoErr, or an error (with a message) when the device's log could not be written.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>
#include <cstddef>
#include <string>

class CLogData {
public:
    virtual ~CLogData() {}
    // The record's readable form: its name, then its fields as "name: value" pairs.
    virtual std::string Text() const = 0;

    // Records are allocated through the log's own allocation.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

class CLogFile {
public:
    static CLogFile* Instance();
    Tovrel::Ondra::tErrType Append(const CLogData& record);
    const char* Name() const { return mName; }

private:
    friend class CAppManager;
    explicit CLogFile(const char* name) : mName(name) {}
    const char* mName;
};

namespace LogData { namespace Sorvane {

class CTitleStart : public CLogData {
public:
    CTitleStart(Tovrel::Ondra::U32 productId, const Glib::ustring& partNumber,
                const Glib::ustring& packageVersion, Tovrel::Ondra::U8 kind);
    std::string Text() const override;
private:
    Tovrel::Ondra::U32 mProductId;
    Glib::ustring mPartNumber;
    Glib::ustring mPackageVersion;
    Tovrel::Ondra::U8 mKind;
};

class CTitleExit : public CLogData {
public:
    explicit CTitleExit(Tovrel::Ondra::U8 reason);
    std::string Text() const override;
private:
    Tovrel::Ondra::U8 mReason;
};

class CGameStart : public CLogData {
public:
    explicit CGameStart(const Glib::ustring& id);
    std::string Text() const override;
private:
    Glib::ustring mId;
};

class CGameExit : public CLogData {
public:
    std::string Text() const override;
};

class CGameAreaStart : public CLogData {
public:
    explicit CGameAreaStart(const Glib::ustring& id);
    std::string Text() const override;
private:
    Glib::ustring mId;
};

class CGameAreaExit : public CLogData {
public:
    std::string Text() const override;
};

class CActivityStart : public CLogData {
public:
    CActivityStart(const Glib::ustring& activity, const Glib::ustring& mode,
                   const Glib::ustring& level);
    std::string Text() const override;
private:
    Glib::ustring mActivity;
    Glib::ustring mMode;
    Glib::ustring mLevel;
};

class CActivityExit : public CLogData {
public:
    CActivityExit(Tovrel::Ondra::S32 score, Tovrel::Ondra::U8 reason);
    std::string Text() const override;
private:
    Tovrel::Ondra::S32 mScore;
    Tovrel::Ondra::U8 mReason;
};

class CCyoStart : public CLogData {
public:
    CCyoStart(const Glib::ustring& id, const Glib::ustring& sublevel);
    std::string Text() const override;
private:
    Glib::ustring mId;
    Glib::ustring mSublevel;
};

class CCyoExit : public CLogData {
public:
    CCyoExit(const Glib::ustring& id, const Glib::ustring& sublevel);
    std::string Text() const override;
private:
    Glib::ustring mId;
    Glib::ustring mSublevel;
};

class CLevelUp : public CLogData {
public:
    explicit CLevelUp(const Glib::ustring& level);
    std::string Text() const override;
private:
    Glib::ustring mLevel;
};

class CLevelDown : public CLogData {
public:
    explicit CLevelDown(const Glib::ustring& level);
    std::string Text() const override;
private:
    Glib::ustring mLevel;
};

class CTutorialStart : public CLogData {
public:
    explicit CTutorialStart(const Glib::ustring& id);
    std::string Text() const override;
private:
    Glib::ustring mId;
};

class CTutorialExit : public CLogData {
public:
    std::string Text() const override;
};

class CHintRequest : public CLogData {
public:
    CHintRequest(Tovrel::Ondra::S32 questionId, const Glib::ustring& params);
    std::string Text() const override;
private:
    Tovrel::Ondra::S32 mQuestionId;
    Glib::ustring mParams;
};

// The answer records share one layout: question, parameters, answer and, for the timed kinds,
// the time the child took.
class CAnswerRecord : public CLogData {
public:
    std::string Text() const override;
protected:
    CAnswerRecord(const char* name, Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                  const Glib::ustring& answer, bool timed, Tovrel::Ondra::S32 time);
private:
    const char* mName;
    Tovrel::Ondra::S32 mQuestionId;
    Glib::ustring mParams;
    Glib::ustring mAnswer;
    bool mTimed;
    Tovrel::Ondra::S32 mTime;
};

class CCorrectAnswer : public CAnswerRecord {
public:
    CCorrectAnswer(Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                   const Glib::ustring& answer);
};

class CWrongAnswer : public CAnswerRecord {
public:
    CWrongAnswer(Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                 const Glib::ustring& answer);
};

class CSemiCorrectAnswer : public CAnswerRecord {
public:
    CSemiCorrectAnswer(Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                       const Glib::ustring& answer);
};

class CCorrectAnswerTimed : public CAnswerRecord {
public:
    CCorrectAnswerTimed(Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                        const Glib::ustring& answer, Tovrel::Ondra::S32 time);
};

class CWrongAnswerTimed : public CAnswerRecord {
public:
    CWrongAnswerTimed(Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                      const Glib::ustring& answer, Tovrel::Ondra::U16 time);
};

class CSemiCorrectAnswerTimed : public CAnswerRecord {
public:
    CSemiCorrectAnswerTimed(Tovrel::Ondra::S32 questionId, const Glib::ustring& params,
                            const Glib::ustring& answer, Tovrel::Ondra::U16 time);
};

}} // namespace LogData::Sorvane
