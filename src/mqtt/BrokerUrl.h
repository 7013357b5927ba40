#pragma once
// The broker a monitor publishes to, as the command line names it: mqtt://HOST[:PORT][/PREFIX] or
// mqtts://... for TLS. The prefix is the first levels of every topic.
#include <QString>
#include <optional>

namespace vextor::mqtt {

inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttsPort = 8883;
// Without a prefix the topics still stand under a level of their own, not at the broker's root.
inline constexpr const char* kDefaultPrefix = "vextor";

struct BrokerUrl {
    bool tls = false;
    QString host; // a name, an IPv4 address, or an IPv6 address without its brackets
    int port = kMqttPort;
    QString prefix = QString::fromLatin1(kDefaultPrefix); // levels joined by '/', never empty
};

// The broker of a URL; nullopt with the reason in error when the text is no such URL.
std::optional<BrokerUrl> parseBrokerUrl(const QString& text, QString& error);

// One topic level made of free text (a device's name): no level separator, no wildcard, no
// control character, no leading '$' (the broker's own topics), blanks as '_'; "device" when nothing
// is left.
QString topicLevel(const QString& name);

} // namespace vextor::mqtt
