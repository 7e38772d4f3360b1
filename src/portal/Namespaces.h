#pragma once
// The four XML namespaces of the portal conversation and the prefixes they are selected by.
// The gateway simulator's self-test reads this header and compares it with its own values, so keep
// one definition per line in the form below.

namespace orvina::portal::ns {

// ns1: the GovTalk envelope (GovTalk envelope schema 2.0).
inline constexpr char kGovTalkEnvelope[] = "http://www.govtalk.gov.uk/CM/envelope";
// ns2: the agency's error envelope carried in the body of an error message (its RELDP schemas).
inline constexpr char kAgencyErrorEnvelope[] = "http://www.cssz.cz/XMLSchema/reldp/ErrorEnvelope";
// ns3: the portal's time-stamp signature in the body of an acknowledgement. No published value could
// be found for it; this one is our own choice. Replace it when the portal's documents name theirs.
inline constexpr char kPortalTimeStamp[] = "http://www.podani.gov.cz/TimeStamp";
// ns4: the agency's time-stamp signature (its employment schemas).
inline constexpr char kAgencyTimeStamp[] = "http://www.cssz.cz/emp/timestamp";

inline constexpr char kPrefixGovTalk[] = "ns1";
inline constexpr char kPrefixAgencyError[] = "ns2";
inline constexpr char kPrefixPortalStamp[] = "ns3";
inline constexpr char kPrefixAgencyStamp[] = "ns4";

} // namespace orvina::portal::ns
