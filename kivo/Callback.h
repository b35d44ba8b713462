#pragma once

#include "kivo/EventBufferRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <functional>
#include <type_traits>
#include <utility>

namespace kivo {

// A typed stand-in for the receiver and slot name that the requests of the
// protocol stack and of the panel model take. Our own code passes a lambda or
// a member function instead of SLOT("..."), so a misspelt or mistyped
// callback fails to compile instead of leaving a request without a result.
//
//   // member function of the caller: void ArmCommand::armed(int result)
//   const bool queued = Callback::request(this, &ArmCommand::armed,
//       [&](QObject* receiver, const char* slot) { return activity->enter(code, receiver, slot); });
//
//   // lambda; its parameters are the reply's values
//   Callback::request(this, [this](int result, const QDateTime& time) { show(result, time); },
//       [&](QObject* receiver, const char* slot) { return functions->getDateTime(receiver, slot); });
//
// request(context, fn, send) calls send(receiver, slot) once with a receiver
// that runs fn, and returns what send returned:
// - true: the request calls back once; fn runs then, in the event loop, and
//   the receiver deletes itself. (A paged read that calls back per page
//   needs a slot of its own: fn runs for the first page only.)
// - false: the request never calls back; the receiver is deleted at once.
// The receiver is a child of context: when context goes first, so does the
// receiver, and fn never runs. A member function must belong to context.
//
// The parameters of fn (by value or const reference) must be one of the reply
// shapes the call() slots below take; another list fails to compile. A new
// reply shape gets a call() slot here.
class Callback : public QObject
{
    Q_OBJECT

public:
    template <typename Context, typename Fn, typename Send>
    static bool request(Context* context, Fn&& fn, Send&& send)
    {
        static_assert(std::is_base_of<QObject, Context>::value, "the context must be a QObject");
        Callback* callback = make(context, std::forward<Fn>(fn));
        if (send(static_cast<QObject*>(callback), callback->m_slot))
            return true;
        delete callback;
        return false;
    }

public slots:
    void call(int result);
    void call(int result, bool value);
    void call(int result, int value);
    void call(int result, QString text);
    void call(int result, QStringList texts);
    void call(int result, QDateTime time);
    void call(int result, QSet<int> numbers);
    void call(int result, QVector<QTime> times);
    void call(int result, QVector<QSet<int> > sets);
    void call(int result, int first, QVector<QSet<int> > sets);
    void call(int result, QMap<int, bool> flags);
    void call(int result, int number, QSet<int> numbers);
    void call(int result, QVector<QByteArray> values);
    void call(int result, kivo::BufferInfo info);
    void call(int result, kivo::BufferRead page);
    void call(int result, int page, int flag, QString text);

private:
    explicit Callback(QObject* context)
        : QObject(context)
    {
    }

    template <typename Signature, typename = void>
    struct HasSlot : std::false_type
    {
    };
    template <typename... Args>
    struct HasSlot<void(Args...), std::void_t<decltype(static_cast<void (Callback::*)(Args...)>(&Callback::call))>>
        : std::true_type
    {
    };

    // The slot for a callback taking Args: "1call(int,QDateTime)", as SLOT()
    // spells it.
    template <typename... Args>
    static const char* slotFor()
    {
        static_assert(HasSlot<void(Args...)>::value,
                      "no call() slot of kivo::Callback takes these parameters: add one for this reply shape");
        static const QByteArray text = slotSignature({qMetaTypeId<Args>()...});
        return text.constData();
    }

    // The parameters of a lambda, a function or a member function.
    template <typename T>
    struct Parameters : Parameters<decltype(&T::operator())>
    {
    };
    template <typename R, typename C, typename... Args>
    struct Parameters<R (C::*)(Args...) const>
    {
        static const char* slot() { return slotFor<std::decay_t<Args>...>(); }

        // fn called with the slot's arguments, passed as pointers.
        template <typename Fn>
        static std::function<void(void**)> unpack(Fn fn)
        {
            return unpackAt(std::move(fn), std::index_sequence_for<Args...>());
        }
        template <typename Fn, size_t... I>
        static std::function<void(void**)> unpackAt(Fn fn, std::index_sequence<I...>)
        {
            return [fn = std::move(fn)](void** args) mutable { fn(*static_cast<std::decay_t<Args>*>(args[I])...); };
        }
    };
    template <typename R, typename C, typename... Args>
    struct Parameters<R (C::*)(Args...)> : Parameters<R (C::*)(Args...) const>
    {
    };
    template <typename R, typename... Args>
    struct Parameters<R (*)(Args...)> : Parameters<R (Callback::*)(Args...) const>
    {
    };

    template <typename Context, typename Fn>
    static Callback* make(Context* context, Fn&& fn)
    {
        using Function = std::decay_t<Fn>;
        if constexpr (std::is_member_function_pointer<Function>::value) {
            using Object = typename MemberOf<Function>::type;
            static_assert(std::is_base_of<Object, Context>::value, "the member function must belong to the context");
            Object* object = context;
            Function method = fn;
            auto* callback = new Callback(context);
            callback->m_slot = Parameters<Function>::slot();
            callback->m_fn = Parameters<Function>::unpack(
                [object, method](auto&&... args) { (object->*method)(std::forward<decltype(args)>(args)...); });
            return callback;
        } else {
            auto* callback = new Callback(context);
            callback->m_slot = Parameters<Function>::slot();
            callback->m_fn = Parameters<Function>::unpack(Function(std::forward<Fn>(fn)));
            return callback;
        }
    }

    template <typename T>
    struct MemberOf;
    template <typename R, typename C, typename... Args>
    struct MemberOf<R (C::*)(Args...)>
    {
        using type = C;
    };
    template <typename R, typename C, typename... Args>
    struct MemberOf<R (C::*)(Args...) const>
    {
        using type = C;
    };

    static QByteArray slotSignature(std::initializer_list<int> types);

    // Runs fn once with the slot's arguments; the receiver goes afterwards.
    template <typename... Args>
    void run(Args&... args)
    {
        void* pointers[] = {&args...};
        deliver(pointers);
    }
    void deliver(void** args);

    const char* m_slot = nullptr;
    std::function<void(void**)> m_fn;
};

} // namespace kivo
