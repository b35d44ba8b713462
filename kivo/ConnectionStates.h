#pragma once

#include "kivo/ConnectionSet.h"

namespace kivo {

// One session state. The connection set forwards every session event to its
// current state; the defaults here are what most states do.
class ConnectionSet::CnxnState
{
public:
    explicit CnxnState(ConnectionSet* set)
        : m_set(set)
    {
    }
    virtual ~CnxnState() = default;

    CnxnState(const CnxnState&) = delete;
    CnxnState& operator=(const CnxnState&) = delete;

    // connectSession: start as the opening side.
    virtual bool onConnect();
    virtual bool onDisconnect();
    // Transport reset (local: this side decided) or the session-reset timer.
    virtual void onReset(bool local);
    // listenSession: start as the waiting side.
    virtual bool onListen();
    virtual bool acceptsOpen();
    // The panel's Open Session was accepted (Command Response 0 sent).
    virtual void onOpenReceived();
    virtual bool acceptsAccess();
    // The panel's Request Access was accepted (Command Response 0 sent).
    virtual void onAccessReceived();
    // Open Session, Request Access or Close Session could not be written.
    virtual void onSendFailed();
    // The panel sent Close Session.
    virtual void onRemoteClosed();
    // A session message of the keypad completed; ok means result 0.
    virtual void onMsgComplete(bool ok);
    virtual void enter();
    virtual void exit();

protected:
    ConnectionSet* m_set;
};

class ConnectionSet::CnxnOff : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool onConnect() override;
    void onReset(bool local) override;
    bool onListen() override;
    void onRemoteClosed() override;
};

class ConnectionSet::CnxnErr : public ConnectionSet::CnxnOff
{
public:
    using CnxnOff::CnxnOff;
    void enter() override;
};

class ConnectionSet::CnxnWaitOpen : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool onConnect() override;
    bool acceptsOpen() override;
    void onOpenReceived() override;
};

class ConnectionSet::CnxnSendOpen : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool onListen() override;
    bool acceptsOpen() override;
    void onOpenReceived() override;
    void enter() override;
};

class ConnectionSet::CnxnWaitAccess : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool acceptsOpen() override;
    void onOpenReceived() override;
    bool acceptsAccess() override;
    void onAccessReceived() override;
    void enter() override;
};

class ConnectionSet::CnxnSendAccess : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool acceptsOpen() override;
    void onOpenReceived() override;
    bool acceptsAccess() override;
    void onAccessReceived() override;
    void enter() override;
};

class ConnectionSet::CnxnWaitConnect : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool acceptsOpen() override;
    void onOpenReceived() override;
    bool acceptsAccess() override;
    void onAccessReceived() override;
    void onMsgComplete(bool ok) override;
    void enter() override;
};

class ConnectionSet::CnxnConnected : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool onDisconnect() override;
    bool acceptsOpen() override;
    void onOpenReceived() override;
    bool acceptsAccess() override;
    void onAccessReceived() override;
    void enter() override;
    void exit() override;
};

class ConnectionSet::CnxnClosing : public ConnectionSet::CnxnState
{
public:
    using CnxnState::CnxnState;
    bool onConnect() override;
    bool onListen() override;
    void onRemoteClosed() override;
    void onMsgComplete(bool ok) override;
    void enter() override;
};

} // namespace kivo
