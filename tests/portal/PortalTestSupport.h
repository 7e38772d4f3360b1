#pragma once
// Fixtures and golden files of the portal tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace orvina::test {

// The GovTalk envelope template of the resource sources.
QString envelopeTemplate();
// tests/fixtures/portal/<name>
QString portalFixturePath(const QString& name);
// The bytes of a fixture; empty (and a test failure) when it is missing.
QByteArray readPortalFixture(const QString& name);
// Compares bytes with a golden file of tests/fixtures/portal. A missing golden file fails; with
// ORVINA_UPDATE_GOLDEN=1 in the environment the file is written instead, for a person to review.
::testing::AssertionResult matchesGolden(const QByteArray& actual, const QString& name);

// What a built message breaks of the GovTalk envelope schema 2.0 (element order, required
// elements, value patterns, the unqualified Type of a Key); empty when it keeps every rule.
QStringList govTalkEnvelopeViolations(const QByteArray& message);

} // namespace orvina::test
