#pragma once
// The main window's tests that talk to the gateway: a simulator on plain http as the portal, the
// administrator logged in, no question or sound when a session ends.
#include "common/DatabaseFixture.h"
#include "platform/ScriptedInteraction.h"
#include "platform/TuningSettings.h"
#include "portal/GatewaySimulator.h"
#include "records/User.h"

namespace orvina::test {

class GatewayWindowFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        QString error;
        ASSERT_TRUE(m_sim.start(&error)) << error.toStdString();
        users::EnsureAdministrator(database(), dm().cfg());
        users::CompleteLogin(database(), 0);
        m_dm->setUserId(0);
        m_dm->switches().podaniDoneGoto = false;
        m_dm->switches().sound = false;
        m_savedUrl = TuningSettings::current().urlPVS;
        TuningSettings::current().urlPVS = m_sim.gatewayUrl();
        TuningSettings::current().plainHttpPortal = true; // the simulator speaks plain http
    }
    void TearDown() override
    {
        TuningSettings::current().urlPVS = m_savedUrl;
        TuningSettings::current().plainHttpPortal = false;
        DatabaseFixture::TearDown();
    }

    GatewaySimulator m_sim{GatewaySimulator::Scheme::Http};
    ScopedScriptedInteraction m_script;
    QString m_savedUrl;
};

} // namespace orvina::test
