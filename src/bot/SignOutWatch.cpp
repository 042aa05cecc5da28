/*
 * Tells when a sign-out has taken effect: Arm stores the profile's epoch, and Poll gives one line,
 * then disarms, once a restart is noted or a session is open under another epoch.
 */
#include "bot/SignOutWatch.h"

#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/UIManager.h"

namespace tarvo {

namespace {

using TarvoIntegration::PlayerData;

bool& RestartFlag()
{
    static bool restarted = false;
    return restarted;
}

int& ArmedCount()
{
    static int count = 0;
    return count;
}

} // namespace

SignOutWatch::~SignOutWatch()
{
    Disarm();
}

void SignOutWatch::NoteRestart(bool restarted)
{
    RestartFlag() = restarted;
}

bool SignOutWatch::Restarted()
{
    return RestartFlag();
}

bool SignOutWatch::AnyArmed()
{
    return ArmedCount() > 0;
}

bool SignOutWatch::SessionOpen()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && PlayerData::IsReady() && manager->uiManager
        && manager->uiManager->homeView.IsShown();
}

void SignOutWatch::Arm()
{
    // Arming an armed watch takes a new epoch but is not counted twice.
    if (!armed) {
        ++ArmedCount();
    }
    armed = true;
    epoch = PlayerData::Epoch();
}

void SignOutWatch::Disarm()
{
    if (armed) {
        --ArmedCount();
    }
    armed = false;
}

std::optional<std::string> SignOutWatch::Poll()
{
    if (!armed) {
        return std::nullopt;
    }
    if (Restarted()) {
        Disarm();
        return "signed out: restarted";
    }
    // An open session is not enough: the old one can still be open, so the epoch must differ too.
    if (SessionOpen() && PlayerData::Epoch() != epoch) {
        Disarm();
        return "signed out: rebuilt";
    }
    return std::nullopt;
}

} // namespace tarvo
