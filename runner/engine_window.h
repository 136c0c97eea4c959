#pragma once
// The program's main window: hosts the engine's view, registers the four
// plug-ins, and closes only after the application confirms over "zm/window".

#include <functional>
#include <memory>

#include "platform/engine.h"
#include "platform/messenger.h"
#include "runner/win32_window.h"

namespace zm::runner {

inline constexpr const char* kWindowChannel = "zm/window";

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(platform::EngineProject project);
    ~EngineWindow() override;

    bool HandleMessage(WindowMessage message) override;

    platform::Engine* engine() const {
        return viewController_ ? viewController_->engine() : nullptr;
    }
    bool closeConfirmed() const { return closeConfirmed_; }
    // Runs once after the first frame drawn in the shown window.
    void SetShownFrameCallback(std::function<void()> callback) {
        shownFrame_ = std::move(callback);
    }

protected:
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    platform::EngineProject project_;
    std::unique_ptr<platform::ViewController> viewController_;
    std::unique_ptr<platform::MethodChannel> windowChannel_;
    bool closeConfirmed_ = false;
    std::function<void()> shownFrame_;
};

// Registers the file selector, share, URL launcher and video player plug-ins,
// in that order.
void RegisterPluginSet(platform::Engine* engine);

}  // namespace zm::runner
