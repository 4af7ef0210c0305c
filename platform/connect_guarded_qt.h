#pragma once
// Signals connected to handlers that run inside the handler guard.
#include <QObject>
#include <functional>
#include <type_traits>

#include "platform/messages.h"

namespace platform {

// Connects signal to handler run inside Guarded: what it throws is shown and
// the rest of it is skipped. handler is a member function of receiver or a
// callable; it gets the signal's arguments when it takes them.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
  return QObject::connect(sender, signal, receiver, [receiver, handler](const auto&... args) {
    Guarded([&] {
      if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(args)...>)
          std::invoke(handler, receiver, args...);
        else
          std::invoke(handler, receiver);
      } else if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>) {
        handler(args...);
      } else {
        handler();
      }
    });
  });
}

}  // namespace platform
