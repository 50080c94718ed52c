#pragma once

// The Qt side of the window toolkit (toolkit/Window.h): every control is a Qt widget, so
// Qt's tools and tests drive the window as it is.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/Button.h"
#include "toolkit/qt/CaptionText.h"
#include "toolkit/qt/ComboBox.h"
#include "toolkit/qt/Form.h"
#include "toolkit/qt/GroupBox.h"
#include "toolkit/qt/ImageText.h"
#include "toolkit/qt/ErrorBox.h"
#include "toolkit/qt/Image.h"
#include "toolkit/qt/Label.h"
#include "toolkit/qt/MessageBox.h"
#include "toolkit/qt/OpenDialog.h"
#include "toolkit/qt/Panel.h"
#include "toolkit/qt/WalkProgress.h"
#include "toolkit/qt/WindowDesign.h"

class QWidget;

namespace quarnet {

// A control that holds other controls, such as the form or a group box.
using TWinControl = QWidget;

} // namespace quarnet
