#pragma once
// A real embedded database with an organisation, a pension file of checked persons, and certificate
// stores holding the test PKI: the signer's identity in "My", the agency's certificate in "CA".
#include "SubmissionPki.h"

#include "common/DatabaseFixture.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "submission/Generator.h"

#include <QTemporaryDir>
#include <memory>

namespace orvina::test {

class SubmissionFixture : public DatabaseFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A checked pension person (modif 1) with a valid birth date.
    int addCheckedPerson(int fileId, const QString& surname, int modif = 1);
    // Imports into a store; returns the thumbprint.
    QString importIdentity(const QByteArray& p12, const QString& password, const QString& store);
    QString importCertificate(const QByteArray& der, const QString& store);
    void setUserCertificate(const QString& thumbprint);

    // Settings of a build that signs with the user's certificate and answers the passphrase.
    GeneratorSettings settings();
    std::unique_ptr<TSoubor> loadFile(int id);
    int build(int fileId, const GeneratorRunner& runner = RunHeadless);
    // A submission "OLD" stored before, with a send state and an agency error mark on `person`.
    void storeEarlierSubmission(int fileId, int person);
    QByteArray storedSubmission(int fileId);

    QTemporaryDir m_home;
    ScopedScriptedInteraction m_script;
    std::unique_ptr<TFirma> m_firma;
    int m_file = 0;
    QString m_signerThumbprint;
    QString m_agencyThumbprint;
    QString m_passphrase = kPkiPassword;
    int m_passphraseAsked = 0;
};

} // namespace orvina::test
