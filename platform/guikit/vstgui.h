// The GUI kit, whole.
#pragma once

#include "KitTypes.h"
#include "KitSystem.h"
#include "ModuleInstance.h"
#include "CReferenceCounter.h"
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CView.h"
#include "CFrame.h"
#include "CControl.h"
#include "Controls.h"
#include "PluginGUIEditor.h"
