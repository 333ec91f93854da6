#pragma once
// The network classes as scripts see them. Each Bind* lives beside its class.
#include "engine/lua/script_host.h"

void BindPacket(engine::ScriptHost& host);           // Quill.Net.Simple.Packet, NetUserInfo
void BindBigEndianHelper(engine::ScriptHost& host);  // Quill.Net.BigEndianHelper
void BindEncryptHelper(engine::ScriptHost& host);    // Quill.Net.EncryptHelper
void BindSocketConn(engine::ScriptHost& host);       // ESocketState, ISocketHandler, SocketConn, IPv6SupportMidleware
void BindSimpleRPC(engine::ScriptHost& host);        // Quill.Net.Simple.SimpleRPC, Request
void BindNetwork(engine::ScriptHost& host);          // Network
void BindProtoHelper(engine::ScriptHost& host);      // ProtoHelper

void BindNetClasses(engine::ScriptHost& host);
// Adds BindNetClasses to every Lua environment the dock makes; safe to call more than once.
void InstallNetBindings();
