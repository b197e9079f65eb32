#include "CPlugInView.h"

#include <cstring>
#include <string>
#include <utility>

CPlugInView::CPlugInView() : bounds{0, 0, 0, 0}, shown(true) {}

CPlugInView::~CPlugInView() = default;

void CPlugInView::PaintArea(const Rect&) {}

void CPlugInView::SetShown(bool on)
{
    shown = on;
}

bool CPlugInView::IsShown() const
{
    return shown;
}

void CPlugInView::CopyBounds(Rect* out) const
{
    if (out)
        *out = bounds;
}

void CPlugInView::AssignBounds(const Rect& rect)
{
    bounds = rect;
}

CCustomView::CCustomView() : viewID(0) {}

CCustomView::~CCustomView() = default;

void CCustomView::SetViewID(OSType id)
{
    viewID = id;
}

OSType CCustomView::ViewID() const
{
    return viewID;
}

namespace {

std::vector<std::pair<std::string, ViewFactory>>& Registry()
{
    static std::vector<std::pair<std::string, ViewFactory>> registry;
    return registry;
}

struct ViewDescription {
    std::string typeName;
    OSType viewID = 0;
};

// "!TypeName" with an optional "[('ABCD')]": the type and a four-character view ID, where
// 'NoID' stands for none.
bool ParseDescription(const char* text, ViewDescription* out)
{
    if (!text || text[0] != '!')
        return false;
    const char* name = text + 1;
    const char* open = std::strchr(name, '[');
    size_t nameLength = open ? static_cast<size_t>(open - name) : std::strlen(name);
    if (nameLength == 0)
        return false;
    out->typeName.assign(name, nameLength);
    if (!open)
        return true;
    if (std::strlen(open) != 10 || std::strncmp(open, "[('", 3) != 0 || std::strcmp(open + 7, "')]") != 0)
        return false;
    OSType id = MakeOSType(open + 3);
    out->viewID = id == MakeOSType("NoID") ? 0 : id;
    return true;
}

bool Meets(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void AddViewFactory(const char* typeName, ViewFactory factory)
{
    if (!typeName || !factory)
        return;
    for (auto& entry : Registry()) {
        if (entry.first == typeName) {
            entry.second = factory;
            return;
        }
    }
    Registry().emplace_back(typeName, factory);
}

ViewFactory FindViewFactory(const char* typeName)
{
    if (!typeName)
        return nullptr;
    for (const auto& entry : Registry())
        if (entry.first == typeName)
            return entry.second;
    return nullptr;
}

void RemoveViewFactories()
{
    Registry().clear();
}

CNoResourceView::CNoResourceView() = default;

CNoResourceView::~CNoResourceView()
{
    for (CPlugInView* view : subviews)
        delete view;
}

void CNoResourceView::AssignExtent(short width, short height)
{
    AssignBounds(Rect{0, 0, height, width});
}

// The flags of a description are the host's and change nothing here.
CPlugInView* CNoResourceView::AddDescribedView(const char* description, short left, short top, short right,
                                               short bottom, long)
{
    ViewDescription parsed;
    if (!ParseDescription(description, &parsed))
        return nullptr;
    ViewFactory factory = FindViewFactory(parsed.typeName.c_str());
    if (!factory)
        return nullptr;
    CPlugInView* view = factory();
    if (!view)
        return nullptr;
    try {
        subviews.push_back(view);
    } catch (...) {
        delete view;
        throw;
    }
    view->AssignBounds(Rect{top, left, bottom, right});
    if (CCustomView* custom = dynamic_cast<CCustomView*>(view))
        custom->SetViewID(parsed.viewID);
    return view;
}

void CNoResourceView::PaintArea(const Rect& area)
{
    for (CPlugInView* view : subviews) {
        Rect bounds;
        view->CopyBounds(&bounds);
        if (view->IsShown() && Meets(bounds, area))
            view->PaintArea(area);
    }
}

long CNoResourceView::CountSubviews() const
{
    return static_cast<long>(subviews.size());
}

CPlugInView* CNoResourceView::SubviewAt(long index) const
{
    return index >= 0 && index < CountSubviews() ? subviews[index] : nullptr;
}
