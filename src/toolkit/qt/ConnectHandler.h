#pragma once

#include "toolkit/RunHandler.h"

#include <QObject>
#include <functional>

namespace quarnet {

// Runs a handler through RunHandler once the message loop has taken up what was asked of it
// before, such as showing the main form.
void PostHandler(QObject* context, std::function<void()> handler);

// Connects a signal to a form's handler so that it runs through RunHandler. This is the one
// way the program wires events to handlers.
template <typename Sender, typename Signal, typename Form>
QMetaObject::Connection ConnectHandler(const Sender* sender, Signal signal, Form* form, void (Form::*handler)())
{
    return QObject::connect(sender, signal, form, [form, handler] { RunHandler([form, handler] { (form->*handler)(); }); });
}

} // namespace quarnet
