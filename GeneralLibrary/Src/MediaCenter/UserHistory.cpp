/*
 * Keeps one flag per first-time experience, 1 until it is done, and carries the flags between runs
 * in an XML file. The constructor sets all flags to 1 and then loads the file over them; SetDone
 * changes memory only, so Save has to follow for it to last. The path comes from the folder table
 * of the active instance's archive, which must be filled before an object is made.
 */
#include "MediaCenter/UserHistory.h"
#include "External/tinyXml/XmlFileLoader.h"
#include "External/tinyXml/XmlTextElement.h"
#include "BaseFramework/GameManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "FileSystem/Archive.h"
#include "FileSystem/File.h"

#include <cstdio>
#include <tinyxml.h>

UserHistory::UserHistory()
{
    for (int i = 0; i < HISTORY_NUM; ++i)
        mIsFirstTime[i] = 1;
    mTutorialName[0] = "CamTutorial1a2v7_AV.ogg";
    mTutorialName[1] = "CamTutorial2a2v7_AV.ogg";
    mTutorialName[2] = "CamTutorial3a2v7_AV.ogg";
    mTutorialName[47] = "PaintAppTutorialuncompressed_AV.ogg";
    Load();
}

UserHistory::~UserHistory()
{
}

static Archive& CurrentArchive()
{
    return VuWidgetInstance::GetActiveInstance()->GetGameManager()->GetArchiver();
}

bool UserHistory::HistoryPath(std::string& path)
{
    char buffer[256];
    // Folder and name are joined without a separator, so the table entry has to end in one. With
    // the terminator counted, 255 characters is the longest path that fits.
    int n = snprintf(buffer, sizeof(buffer), "%s%s.xml", CurrentArchive().mFolderTable[1].c_str(),
                     "AppUserHistory");
    if (n < 0 || n >= (int)sizeof(buffer)) {
        printf("[UserHistory] history path too long\n");
        return false;
    }
    path = buffer;
    return true;
}

// Flags are matched by position, not by element name: the third child sets flag 2. A file with
// fewer than 64 items leaves the remaining flags as they were.
int UserHistory::Load()
{
    std::string path;
    if (!HistoryPath(path))
        return 0;
    TiXmlDocument doc;
    if (!LoadXmlFileBounded(doc, path.c_str(), TIXML_ENCODING_UNKNOWN))
        return 0;
    TiXmlElement* list = doc.FirstChildElement("HistoryList");
    if (!list)
        return 0;
    int i = 0;
    for (TiXmlElement* item = list->FirstChildElement(); item && i < HISTORY_NUM;
         item = item->NextSiblingElement(), ++i)
        GetTextElementValue<int>(item, "IsFirstTime", mIsFirstTime[i]);
    return 1;
}

void UserHistory::Save()
{
    if (CurrentArchive().GetUserType() == 3)
        return;
    std::string path;
    if (!HistoryPath(path))
        return;
    TiXmlDocument doc;
    // Linked nodes belong to the document and are freed with it, so nothing is deleted here.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
    TiXmlElement* list = new TiXmlElement("HistoryList");
    doc.LinkEndChild(list);
    for (int i = 0; i < HISTORY_NUM; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "%s%i", "HistoryItem", i);
        TiXmlElement* item = new TiXmlElement(name);
        list->LinkEndChild(item);
        LinkTextElementToEndChild<int>(item, "IsFirstTime", mIsFirstTime[i]);
    }
    // The same text TinyXML's own saver writes, committed whole by the atomic write.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    File file;
    if (!file.open(path.c_str(), "w"))
        return;
    file.write(printer.CStr(), 1, (unsigned)printer.Size());
    file.close();
}

int UserHistory::IsFirstTime(EHistoryType type)
{
    return mIsFirstTime[type];
}

void UserHistory::SetDone(EHistoryType type)
{
    mIsFirstTime[type] = 0;
}

// Entries 0, 1, 2 and 47 have names; the others are empty strings.
const std::string& UserHistory::GetTutorialName(int index)
{
    return mTutorialName[index];
}
