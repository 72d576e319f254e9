// Page files: an XML document whose root places the page and whose children are the page's
// images, image buttons and labels; the root and each control may carry named key-frame
// animations. Parsed in place with RapidXML from the whole file held in memory.
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIFixed.h"
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIImageButton.h"
#include "YGUI/YGUILabel.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>

namespace {

// Turns a page file into live objects: LoadFromXml takes the page's place, size and animation from
// the root, then makes a control for each child element it knows and hands it to AddFrame. Names
// and values of the parsed tree point into the file buffer, so text that must outlive loading is
// copied into std::string. Objects are built by placement new in pool memory, so the page
// animation is released by Destroy, an explicit destructor call and MemPoolFree, in that order. A
// file that cannot be opened or parsed ends in an exception, while animations without usable sets
// are reported with printf and left out.
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUIGrid";
const char* const kTextureDir = "res/UI/UITexture/";

typedef rapidxml::xml_node<char> Node;

// The parser's own blocks (beyond its built-in pool) come from the memory pool as well.
void* XmlAlloc(std::size_t size)
{
    return MemPoolMalloc(size, kPoolPath, __LINE__);
}

void XmlFree(void* p)
{
    MemPoolFree(p, kPoolPath, __LINE__);
}

// The file's bytes, terminated, for the in-place parse; released when loading ends.
struct FileText {
    char* data = nullptr;
    // Also runs when parsing or building throws, so the buffer goes back to the pool on each way
    // out of LoadFromXml.
    ~FileText()
    {
        if (data)
            MemPoolFree(data, kPoolPath, __LINE__);
    }
};

// The value of the first attribute with exactly this name, or null.
const char* Attribute(const Node* node, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
    return attribute ? attribute->value() : nullptr;
}

// `absent` stands in only for a missing attribute. One that is present but empty or not a number
// goes through atoi and gives 0, so Id="" yields 0 and not -1.
int IntAttribute(const Node* node, const char* name, int absent)
{
    const char* value = Attribute(node, name);
    return value ? atoi(value) : absent;
}

std::string TextAttribute(const Node* node, const char* name)
{
    const char* value = Attribute(node, name);
    return value ? std::string(value) : std::string();
}

// A real attribute in 20.12 fixed point; `absent` is already fixed point.
int RealAttribute(const Node* node, const char* name, int absent)
{
    const char* value = Attribute(node, name);
    if (!value)
        return absent;
    // Text is read as a real number first: "0.5" becomes 2048, since 4096 stands for 1.0.
    return YGUIFixed::FromReal(static_cast<float>(atof(value)));
}

bool IsNamed(const Node* node, const char* name)
{
    // The type test keeps out text between elements, which the parser also stores as child nodes.
    return node->type() == rapidxml::node_element && strcmp(node->name(), name) == 0;
}

int CountChildren(const Node* node, const char* name)
{
    int count = 0;
    for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (IsNamed(child, name))
            ++count;
    }
    return count;
}

// How messages name an element: its kind and its Name.
std::string Describe(const Node* node)
{
    std::string text = node->name();
    text += " \"";
    text += TextAttribute(node, "Name");
    text += "\"";
    return text;
}

// Initialize runs before any attribute is read, so what the file says is applied on top of the
// control's defaults.
template <class T>
T* NewControl(YGUIGrid& grid)
{
    T* control = new (MemPoolMalloc(sizeof(T), kPoolPath, __LINE__)) T(grid);
    control->Initialize();
    return control;
}

} // namespace

void YGUIGrid::LoadFromXml(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open file " + path);
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length < 0)
        throw std::runtime_error("cannot open file " + path);

    // Declared before the document so that it is destroyed after it: the nodes point into this
    // buffer until the end of the function.
    FileText text;
    text.data = MemPoolMalloc(static_cast<unsigned long>(length) + 1, kPoolPath, __LINE__);
    in.read(text.data, length);
    // The terminator goes after the bytes really read, not after the measured length, so a short
    // read leaves no stray bytes for the parser. An empty file becomes an empty string and ends in
    // the missing root error below.
    text.data[in.gcount()] = '\0';
    in.close();

    rapidxml::xml_document<char> document;
    // Must come before parsing, because the parser may not change its allocator once it has taken
    // memory.
    document.set_allocator(XmlAlloc, XmlFree);
    document.parse<0>(text.data);

    Node* root = document.first_node();
    if (!root)
        throw std::runtime_error("page file " + path + " has no root element");

    // CreateAnimationFromXml names the page in its messages through this member, so it is set
    // before the first call and cleared at the end.
    mLoadingPath = path;
    SetPosition(IntAttribute(root, "x", 0), IntAttribute(root, "y", 0));
    SetSize(IntAttribute(root, "Width", 0), IntAttribute(root, "Height", 0));

    YGUIAnimation* pageAnimation = CreateAnimationFromXml(root);
    // The old page animation is released only once a new one exists: loading a page without a
    // usable animation keeps the one already held.
    if (pageAnimation) {
        if (mPageAnimation) {
            mPageAnimation->Destroy();
            mPageAnimation->~YGUIAnimation();
            MemPoolFree(mPageAnimation, kPoolPath, __LINE__);
        }
        mPageAnimation = pageAnimation;
    }

    for (Node* child = root->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        YGUIControl* control = nullptr;
        if (IsNamed(child, "ImageButton"))
            control = CreateImageButtonFromXml(child);
        else if (IsNamed(child, "Image"))
            control = CreateImageFromXml(child);
        else if (IsNamed(child, "Label"))
            control = CreateLabelFromXml(child);
        else if (IsNamed(child, "TextButton"))
            control = CreateTextButtonFromXml(child);
        // Passes over elements that gave no control: unknown names, TextButton, and the root's own
        // AnimationSet children, which the page animation has already used.
        if (!control)
            continue;
        // A control without a usable animation is given null here.
        control->SetAnimation(CreateAnimationFromXml(child));
        AddFrame(control);
    }
    mLoadingPath.clear();
}

void YGUIGrid::ReadControlsCommonAtribute(XmlNode* node, YGUIControl& control)
{
    control.SetId(IntAttribute(node, "Id", -1));
    int x = IntAttribute(node, "x", 0);
    int y = IntAttribute(node, "y", 0);
    // The qualified calls bypass overrides in the control classes. YGUIImage::SetSize, for one,
    // would also rebuild its render buffer, although no picture has been loaded at this point.
    control.YGUIControl::SetPosition(x, y);
    int width = IntAttribute(node, "Width", 0);
    int height = IntAttribute(node, "Height", 0);
    control.YGUIControl::SetSize(width, height);
    // A direction without an attribute gets -1, the same value as a missing Id.
    NavigateIdDesc navigation;
    navigation.up = IntAttribute(node, "NavUp", -1);
    navigation.down = IntAttribute(node, "NavDown", -1);
    navigation.left = IntAttribute(node, "NavLeft", -1);
    navigation.right = IntAttribute(node, "NavRight", -1);
    control.SetNavigation(navigation);
    control.SetName(TextAttribute(node, "Name"));
}

YGUIImageButton* YGUIGrid::CreateImageButtonFromXml(XmlNode* node)
{
    YGUIImageButton* button = NewControl<YGUIImageButton>(*this);
    ReadControlsCommonAtribute(node, *button);
    button->SetFocusAnimation(TextAttribute(node, "FocusAnimation"));
    button->SetFocusOffAnimation(TextAttribute(node, "FocusOffAnimation"));
    button->SetNormalImage(TextAttribute(node, "NormalBackground"), kTextureDir);
    button->SetPressedImage(TextAttribute(node, "PressedBackground"), kTextureDir);
    // The focus and disable pictures are optional. Without an attribute nothing is loaded, and
    // GetCurrentLook shows the pressed picture in that state instead.
    std::string focus = TextAttribute(node, "FocusBackground");
    if (!focus.empty())
        button->SetFocusImage(focus, kTextureDir);
    std::string disable = TextAttribute(node, "DisableBackground");
    if (!disable.empty())
        button->SetDisableImage(disable, kTextureDir);
    return button;
}

YGUIImage* YGUIGrid::CreateImageFromXml(XmlNode* node)
{
    YGUIImage* image = NewControl<YGUIImage>(*this);
    ReadControlsCommonAtribute(node, *image);
    // SetImage builds the render buffer at once, so it comes after the common attributes with the
    // size.
    image->SetImage(TextAttribute(node, "NormalBackground"));
    const char* role = Attribute(node, "Role");
    if (role && *role)
        image->SetRole(atoi(role));
    return image;
}

YGUILabel* YGUIGrid::CreateLabelFromXml(XmlNode* node)
{
    YGUILabel* label = NewControl<YGUILabel>(*this);
    ReadControlsCommonAtribute(node, *label);
    label->SetText(TextAttribute(node, "Content"));
    return label;
}

YGUIControl* YGUIGrid::CreateTextButtonFromXml(XmlNode*)
{
    return nullptr;
}

// Gives null or an animation holding at least one set, so callers need no check for an empty one.
// Works for the root and for controls alike, as both keep their AnimationSet elements as direct
// children.
YGUIAnimation* YGUIGrid::CreateAnimationFromXml(XmlNode* node)
{
    const int declaredSets = IntAttribute(node, "AnimSetNum", 0);
    if (!node->first_node() || declaredSets <= 0)
        return nullptr;
    const int width = IntAttribute(node, "Width", 0);
    const int height = IntAttribute(node, "Height", 0);
    // Stays valid for the whole call because nothing in here changes mLoadingPath.
    const char* page = mLoadingPath.c_str();

    // Capacities are declared by the file: the arrays are sized to what the element really
    // holds, so a wild count cannot exhaust the pool; the extra places would stay unused.
    int setCapacity = CountChildren(node, "AnimationSet");
    // The smaller of the two counts wins: AnimSetNum 3 with two sets present gives 2 places, and
    // with five sets present gives 3.
    if (setCapacity > declaredSets)
        setCapacity = declaredSets;
    if (setCapacity == 0) {
        printf("[YGUIGrid] %s: %s declares %d animation sets but has none; no animation\n",
               page, Describe(node).c_str(), declaredSets);
        return nullptr;
    }

    YGUIAnimation* animation =
        new (MemPoolMalloc(sizeof(YGUIAnimation), kPoolPath, __LINE__)) YGUIAnimation(setCapacity);
    animation->Initialize();

    int setIndex = 0;
    for (Node* setNode = node->first_node(); setNode; setNode = setNode->next_sibling()) {
        if (!IsNamed(setNode, "AnimationSet"))
            continue;
        int NumKeyFrame = IntAttribute(setNode, "KeyFrameNum", 0);
        // Checked before the set is counted, so sets beyond AnimSetNum are checked too.
        VU_ASSERT_AT(NumKeyFrame > 0, "NumKeyFrame != 0", __FILE__, __LINE__);
        // The index also moves on for sets refused further down. With AnimSetNum 2 and three sets
        // of which the first has no key frames, the first is refused, the second is added and the
        // third is skipped, leaving one.
        if (setIndex++ >= declaredSets)
            continue;   // sets beyond AnimSetNum are refused

        int frameCapacity = CountChildren(setNode, "KeyFrame");
        if (frameCapacity > NumKeyFrame)
            frameCapacity = NumKeyFrame;
        std::string setName = TextAttribute(setNode, "Name");
        if (frameCapacity == 0) {
            printf("[YGUIGrid] %s: animation set \"%s\" of %s declares %d key frames but has "
                   "none; set refused\n",
                   page, setName.c_str(), Describe(node).c_str(), NumKeyFrame);
            continue;
        }

        YGUIAnimeSet* set = new (MemPoolMalloc(sizeof(YGUIAnimeSet), kPoolPath, __LINE__))
            YGUIAnimeSet(frameCapacity);
        set->Initialize();
        set->SetName(setName);
        for (Node* frameNode = setNode->first_node(); frameNode;
             frameNode = frameNode->next_sibling()) {
            if (!IsNamed(frameNode, "KeyFrame"))
                continue;
            YGUIAnimeFrame* frame = new (MemPoolMalloc(sizeof(YGUIAnimeFrame), kPoolPath,
                                                       __LINE__)) YGUIAnimeFrame();
            frame->x = IntAttribute(frameNode, "x", 0);
            frame->y = IntAttribute(frameNode, "y", 0);
            // The size comes from the element that owns the animation and is the same in each of
            // its frames; a KeyFrame's own Width or Height is not read.
            frame->width = width;
            frame->height = height;
            frame->angle = RealAttribute(frameNode, "Angle", 0);
            frame->time = RealAttribute(frameNode, "Time", 0);
            // 4096 is 1.0 in 20.12, so a frame without these attributes is drawn at full scale and
            // fully opaque.
            frame->scaleX = RealAttribute(frameNode, "ScaleX", 4096);
            frame->scaleY = RealAttribute(frameNode, "ScaleY", 4096);
            frame->opacity = RealAttribute(frameNode, "Opacity", 4096);
            // A frame the set does not take still belongs to this function and goes straight back
            // to the pool.
            if (!set->AddKeyFrame(frame))
                MemPoolFree(frame, kPoolPath, __LINE__);
        }
        // A refused set already holds its frames, so Destroy comes before its own memory is freed.
        if (!animation->AddAnimeSet(set)) {
            set->Destroy();
            set->~YGUIAnimeSet();
            MemPoolFree(set, kPoolPath, __LINE__);
        }
    }

    // Reached when sets were present but none was kept, for instance when all of them lacked key
    // frames.
    if (animation->GetAnimeSetCount() == 0) {
        printf("[YGUIGrid] %s: %s has no animation set with key frames; no animation\n", page,
               Describe(node).c_str());
        animation->Destroy();
        animation->~YGUIAnimation();
        MemPoolFree(animation, kPoolPath, __LINE__);
        return nullptr;
    }
    return animation;
}
