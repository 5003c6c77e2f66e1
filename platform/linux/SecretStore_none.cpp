#include "platform/SecretStore.h"

// A build without the Secret Service client: nothing runs that could keep a
// secret.
namespace platform {
namespace {

class NoSecretStore : public SecretStore
{
public:
    bool available() override { return false; }
    Result store(const QString &, const QString &, const QString &) override { return Result::Unavailable; }
    Result lookup(const QString &, QString *) override { return Result::Unavailable; }
    Result remove(const QString &) override { return Result::Unavailable; }
};

} // namespace

std::unique_ptr<SecretStore> SecretStore::create(const QString &, const QString &)
{
    return std::make_unique<NoSecretStore>();
}

} // namespace platform
