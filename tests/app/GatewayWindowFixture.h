#pragma once
// The main window's tests that talk to the gateway: a simulator on plain http as the portal, the
// administrator logged in, no question or sound when a session ends.
#include "common/DatabaseFixture.h"
#include "platform/ScriptedInteraction.h"
#include "platform/TuningSettings.h"
#include "portal/GatewaySimulator.h"
#include "portal/PortalTestSupport.h"
#include "portal/SendingSession.h"
#include "portal/TransferSupport.h"
#include "records/Soubor.h"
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

    // A file of agenda 1 with its submission stored and sent: the gateway acknowledged it and the user
    // stopped the session at its first wait, so that the file is left unconfirmed. The conversation's
    // answer follows the scenario.
    int fileSentAndStopped(int firma, const QString& name, const QString& scenario)
    {
        const int id = addFile(firma, 1, name);
        exec(QStringLiteral("insert into submissions (soubor, submission, submission_cnt, submission_zip) "
                            "values (:id, :s, 1, 0)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("s"), readPortalFixture(QStringLiteral("agency_envelope.xml"))}});
        TSoubor file;
        file.id = id;
        file.typ = 1;
        portal::SendingController controller(database(), {});
        const portal::SessionCredentials credentials{
            QStringLiteral("sim:") + scenario, kPortalPassword, {}, QStringLiteral("29510001")};
        portal::TFeeder feeder(portal::TransferFileOf(file),
                               portal::SessionRequest(file, portal::SessionKind::Submission, credentials, database(),
                                                      portal::TPVSReq(envelopeTemplate())),
                               transferSettings(m_sim));
        QObject::connect(&controller, &portal::SendingController::reported, &controller,
                         [](portal::TFeeder* running, quint8 status) {
                             if (status == portal::StatusWaiting)
                                 running->Stop();
                         });
        EXPECT_EQ(controller.Run(feeder, portal::SessionKind::Submission).status, portal::StatusStopped);
        return id;
    }

    GatewaySimulator m_sim{GatewaySimulator::Scheme::Http};
    ScopedScriptedInteraction m_script;
    QString m_savedUrl;
};

} // namespace orvina::test
