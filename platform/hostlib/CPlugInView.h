// The library's views: a plain view, the custom view a plug-in derives from, and the generic
// container that builds its subviews from view descriptions through the view factory registry.
#pragma once

#include "HostTypes.h"

#include <vector>

class CPlugInView {
public:
    CPlugInView();
    virtual ~CPlugInView();
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;

    // Draws the part of the view inside area (host coordinates). A plain view draws nothing.
    virtual void PaintArea(const Rect& area);

    void SetShown(bool shown);
    bool IsShown() const;
    void CopyBounds(Rect* out) const;
    void AssignBounds(const Rect& bounds);

private:
    Rect bounds;
    bool shown;
};

class CCustomView : public CPlugInView {
public:
    CCustomView();
    ~CCustomView() override;

    // The view ID named in the view description; 0 for 'NoID'.
    void SetViewID(OSType id);
    OSType ViewID() const;

private:
    OSType viewID;
};

// Makes a new view of a registered type; the caller owns it. A plug-in's factory returning its
// own view class is wrapped in a function (or captureless lambda) returning CPlugInView*.
typedef CPlugInView* (*ViewFactory)();

// Registers the factory for a view type name; a later registration of the same name replaces it.
void AddViewFactory(const char* typeName, ViewFactory factory);
// The factory registered for a type name, or null.
ViewFactory FindViewFactory(const char* typeName);
// Forgets every registration (the library does this when the module closes).
void RemoveViewFactories();

class CNoResourceView : public CPlugInView {
public:
    CNoResourceView();
    ~CNoResourceView() override; // deletes the subviews

    // Sets the bounds to (0, 0, height, width).
    void AssignExtent(short width, short height);

    // Creates the view a description names, "!TypeName[('ABCD')]", inside the container at
    // (top, left, bottom, right); 'NoID' gives view ID 0. Answers null for a malformed
    // description or an unregistered type. The container owns the new view.
    CPlugInView* AddDescribedView(const char* description, short left, short top, short right, short bottom,
                                  long flags);

    // Paints every shown subview whose bounds meet area.
    void PaintArea(const Rect& area) override;

    long CountSubviews() const;
    CPlugInView* SubviewAt(long index) const;

private:
    std::vector<CPlugInView*> subviews;
};
