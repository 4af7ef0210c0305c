#pragma once
// The service catalogue: [NIFObject] in display order, each service's keys in
// its own section. The four per-kind lists are that order filtered by Kind.
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace engine {

extern const char* const kKindGeneral;  // "General"
extern const char* const kKindForum;    // "Forum"
extern const char* const kKindHP;       // "HP"
extern const char* const kKindPatio;    // "Patio"
// The Service of a General entry that mirrors a clipping folder; also the
// round lists' word for all of the session member's clipping services.
const std::string& ClippingServiceWord();  // "クリッピングサービス"

// Every service name of [NIFObject], in display order.
std::vector<std::string> AllServices(const platform::ProfileFile& ini);
// Of each named service, its Kind, AlreadyRead, Service, User and LogFile
// (element i * kFactCount + the fact, nullopt when missing). The main lists,
// the session's clipping folders and the clipping import ask this same
// question, so that the settings file answers the later ones from the first.
enum ServiceFact { kFactKind, kFactAlreadyRead, kFactService, kFactUser, kFactLogFile, kFactCount };
std::vector<std::optional<std::string>> ReadServiceFacts(const platform::ProfileFile& ini,
                                                         const std::vector<std::string>& names);
// The services whose Kind equals kind exactly, in display order.
std::vector<std::string> ServicesOfKind(const platform::ProfileFile& ini, const std::string& kind);
// The first service of that kind whose key equals value (ASCII case ignored when
// asked); "" when there is none.
std::string FindService(const platform::ProfileFile& ini, const std::string& kind, const std::string& key,
                        const std::string& value, bool ignoreCase);

}  // namespace engine
