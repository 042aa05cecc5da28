/*
 * Records the order in which a component's hooks run. Several recorders can write to one log, so a
 * test can compare the order across nodes as well as within one.
 */
#pragma once

// A test component that writes every hook it receives into a shared log, "name:Hook".

#include "platform/engine/Component.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

class HookRecorder : public Component {
public:
    HookRecorder(std::string label, std::vector<std::string>& sharedLog)
        : name(std::move(label))
        , log(&sharedLog)
    {
    }

    // Counted apart from the log, so a test can check the number of ticks without searching it.
    int ticks = 0;
    int lateTicks = 0;

protected:
    void OnCreate() override { Record("OnCreate"); }
    void OnActivate() override { Record("OnActivate"); }
    void OnStart() override { Record("OnStart"); }
    void Tick(float) override
    {
        ++ticks;
        Record("Tick");
    }
    void LateTick(float) override
    {
        ++lateTicks;
        Record("LateTick");
    }
    void OnAppPause(bool paused) override { Record(paused ? "OnAppPause(true)" : "OnAppPause(false)"); }
    void OnDeactivate() override { Record("OnDeactivate"); }
    void OnRemove() override { Record("OnRemove"); }

private:
    // A recorder labelled "a" adds "a:Tick" for a tick.
    void Record(const char* hook) { log->push_back(name + ":" + hook); }

    std::string name;
    // Borrowed from the test: the vector must outlive the component, whose OnDeactivate and
    // OnRemove hooks still write to it.
    std::vector<std::string>* log;
};

} // namespace platform::testing
