#pragma once
// The namespaces of the agency's submission envelopes, bound to the prefix "ns1" when the
// envelope's nodes are selected. The paths are the agency's; the host is the one of the agency's
// other published schemas (see the portal's namespaces), as no envelope schema could be read here.
// Replace a value when the agency's documents name another.

namespace orvina::envelope_ns {

// Pension record sheets (RELDP).
inline constexpr char kReldpEnvelope[] = "http://www.cssz.cz/XMLSchema/reldp/envelope";
// Employer documents: registrations of employees (PRIHL).
inline constexpr char kEmployerEnvelope[] = "http://www.cssz.cz/XMLSchema/emp/envelope";

inline constexpr char kPrefix[] = "ns1";

} // namespace orvina::envelope_ns
