#pragma once
// What the parts of the Firebird layer share (not for use outside src/db): the client's master
// interface, a status that is checked after every call, owners of the API's objects, and the
// parameter buffers. Each call of the OO API clears the status of the one before it, so every
// call that can fail is checked before the next one is made.
#include "db/Fb.h"

#include <firebird/Interface.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace orvina::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object for one call sequence; check() turns a failure into FbError.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void check();
    // Makes one call with this status and checks it at once.
    template <typename Call> auto operator()(Call call)
    {
        if constexpr (std::is_void_v<decltype(call(get()))>) {
            call(get());
            check();
        } else {
            auto result = call(get());
            check();
            return result;
        }
    }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Runs one call of the API with its own status and raises its error.
template <typename Call> auto checked(Call call)
{
    Status st;
    return st(call);
}

// Owners of the API's objects: whatever path leaves the scope lets the object go.
struct ReleaseObject {
    template <typename T> void operator()(T* object) const { object->release(); }
};
struct DisposeObject {
    template <typename T> void operator()(T* object) const { object->dispose(); }
};
template <typename T> using Owned = std::unique_ptr<T, ReleaseObject>;

// Ends an object with a call that lets the interface go when it succeeds (close, free, cancel,
// commit, detach). On failure the owner keeps the object, so that it is released, and the error
// is raised.
template <typename T, typename Call> void finish(Owned<T>& object, Call call)
{
    if (!object)
        return;
    Status st;
    call(object.get(), st.get());
    st.check();
    (void)object.release();
}

// The same for a destructor: a failure only releases the object.
template <typename T, typename Call> void finishQuietly(Owned<T>& object, Call call) noexcept
{
    if (!object)
        return;
    Status st;
    call(object.get(), st.get());
    if (!st.failed())
        (void)object.release();
    object.reset();
}

// Parameter buffer built through the client's own builder, returned as plain bytes.
class Xpb {
public:
    explicit Xpb(unsigned kind);
    Xpb& tag(unsigned char tag);
    Xpb& text(unsigned char tag, const QString& value);
    Xpb& integer(unsigned char tag, int value);
    std::vector<unsigned char> bytes();

private:
    std::unique_ptr<Firebird::IXpbBuilder, DisposeObject> m_builder;
};

int vaxInteger(const unsigned char* p, int length);

inline const QString kNotConnected = QStringLiteral("Database is not connected");

// Raises the kGdsCancelled error once requestStop() has been called.
void throwIfStopRequested();

} // namespace orvina::db::fb
