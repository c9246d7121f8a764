// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv/Probe.h"

#include <QObject>

namespace qg::probe {
namespace {

// A probe is a child of the object it is set on, found by its type, so that it dies with it.
template <typename Value>
class Holder : public QObject {
  public:
    using QObject::QObject;
    Value value;
};

// Holder has no meta-object of its own, so it is told apart from other children by its C++ type.
template <typename Value>
Holder<Value>* holderOf(const QObject& owner) {
    for (QObject* child : owner.children())
        if (auto* holder = dynamic_cast<Holder<Value>*>(child)) return holder;
    return nullptr;
}

template <typename Value>
Value& made(QObject& owner) {
    Holder<Value>* holder = holderOf<Value>(owner);
    if (!holder) holder = new Holder<Value>(&owner);
    return holder->value;
}

template <typename Value>
Value found(const QObject& owner) {
    const Holder<Value>* holder = holderOf<Value>(owner);
    return holder ? holder->value : Value{};
}

}  // namespace

JobHold& jobHold(QObject& runner) {
    return made<JobHold>(runner);
}
JobHold findJobHold(const QObject& runner) {
    return found<JobHold>(runner);
}

std::function<void(int)>& loadSteps(QObject& controller) {
    return made<std::function<void(int)>>(controller);
}
std::function<void(int)> findLoadSteps(const QObject& controller) {
    return found<std::function<void(int)>>(controller);
}

}  // namespace qg::probe
