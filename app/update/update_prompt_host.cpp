/*
 * Runs the background update and hands over to the applier. startCheck() launches
 * maybeShowUpdatePrompt() once, which moves UpdateManager from downloading to ready, or back to
 * none. The ready build is applied through restartToUpdate(), or through beforeExit() when the
 * program closes.
 */
#include "app/update/update_prompt_host.h"

#include <QCoreApplication>
#include <QPointer>
#include <stdexcept>

#include "app/update/update_check.h"
#include "app/update/update_manager.h"
#include "app/update/windows_updater.h"

namespace zm {

namespace {

std::function<void(int)>& exitAction() {
    static std::function<void(int)> action;
    return action;
}

}  // namespace

QCoro::Task<> maybeShowUpdatePrompt() {
    // Tasks are made before their awaits: GCC 12 may destroy the
    // temporaries of an await expression twice.
    auto fetching = fetchUpdate();
    const std::optional<UpdateInfo> info = co_await std::move(fetching);
    // These tests come before the manager is touched, so nothing appears when there is nothing to
    // install.
    if (!info || !info->win || !WindowsUpdater::supported()) co_return;
    UpdateManager& manager = UpdateManager::instance();
    // Resets the byte counts, so it must come before the staging reports its progress.
    manager.startDownloading(info->version);
    auto staging = WindowsUpdater::stage(info->build, *info->win);
    const bool staged = co_await std::move(staging);
    if (staged)
        manager.setReady(info->version, []() -> QCoro::Task<> {
            // An applier that did not start is a failed install: the band
            // says so instead of staying as it was.
            auto restarting = restartToUpdate();
            if (!co_await std::move(restarting))
                throw std::runtime_error("the update applier did not start");
        });
    else
        manager.clear();
}

QCoro::Task<bool> restartToUpdate() {
    if (!WindowsUpdater::launchApplier()) co_return false;
    // Reached only once the applier has started. QCoreApplication::exit() merely asks the event
    // loop to end and returns, so the caller still gets its true.
    if (exitAction())
        exitAction()(0);
    else
        QCoreApplication::exit(0);
    co_return true;
}

void setUpdateExitForTesting(std::function<void(int)> exit) {
    exitAction() = std::move(exit);
}

UpdatePromptHost::UpdatePromptHost(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("update_prompt_host"));
    if (child_) child_->setParent(this);
}

void UpdatePromptHost::setChild(QWidget* child) {
    child_ = child;
    if (child_) {
        child_->setParent(this);
        // A child set later may see no resize event, so it gets its size here.
        child_->setGeometry(rect());
    }
}

void UpdatePromptHost::startCheck() {
    if (started_) return;
    started_ = true;
    QPointer<UpdatePromptHost> self(this);
    // Not awaited: the check runs on while the teacher works.
    [](QPointer<UpdatePromptHost> host) -> QCoro::Task<> {
        if (!host) co_return;
        try {
            auto checking = maybeShowUpdatePrompt();
            co_await std::move(checking);
        } catch (...) {
            UpdateManager::instance().clear();
        }
    }(self);
}

QCoro::Task<> UpdatePromptHost::beforeExit() {
    // An exception here must not keep the program from closing, so it is swallowed.
    try {
        if (WindowsUpdater::readyBuild()) WindowsUpdater::launchApplier();
    } catch (...) {
    }
    co_return;
}

void UpdatePromptHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (child_) child_->setGeometry(rect());
}

}  // namespace zm
