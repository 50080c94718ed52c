#pragma once

// The Qt side of the window layer (platform/window/Window.h): every control is a Qt widget, so
// Qt's tools and tests drive the window as it is.
#include "platform/qt/Application.h"
#include "platform/qt/Button.h"
#include "platform/qt/CaptionText.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Form.h"
#include "platform/qt/GroupBox.h"
#include "platform/qt/ImageText.h"
#include "platform/qt/Label.h"
#include "platform/qt/MessageForm.h"
#include "platform/qt/OpenDialog.h"
#include "platform/qt/Panel.h"
#include "platform/qt/WalkProgress.h"
#include "platform/qt/WindowDesign.h"

class QWidget;

namespace quarnet {

// A control that holds other controls, such as the form or a group box.
using TWinControl = QWidget;

} // namespace quarnet
