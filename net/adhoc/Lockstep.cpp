#include "net/adhoc/Lockstep.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "net/adhoc/TcpipConnection.h"
#include "net/connection/NetConnection.h"
#include "platform/AdhocNet.h"
#include "platform/HostSettings.h"

#include <cstring>

namespace
{
	// How long one blocking receive of a wait lasts before the wait looks
	// at the peer's connection and the silence again.
	constexpr DWORD WaitSliceMicros = 20000;
	constexpr INT MaxDatagram = UTcpipConnection::AdhocMaxPacketSize + FAdhocLockstep::TrailerBytes;
}

void FAdhocLockstep::WriteTrailer(BYTE* Out, const FTrailer& Trailer)
{
	Out[0] = (BYTE)(Trailer.Frame & 0xFF);
	Out[1] = (BYTE)((Trailer.Frame >> 8) & 0xFF);
	Out[2] = (BYTE)((Trailer.Frame >> 16) & 0xFF);
	Out[3] = (BYTE)((Trailer.Frame >> 24) & 0xFF);
	Out[4] = (BYTE)(Trailer.Place & 0xFF);
	Out[5] = (BYTE)((Trailer.Place >> 8) & 0xFF);
	Out[6] = Trailer.Kind;
	Out[7] = 0;
}

bool FAdhocLockstep::ReadTrailer(const BYTE* Data, INT Length, FTrailer& Out)
{
	if (!Data || Length < TrailerBytes)
		return false;
	const BYTE* T = Data + Length - TrailerBytes;
	if (T[7] != 0 || T[6] < KIND_Data || T[6] > KIND_Leaving)
		return false;
	Out.Frame = (DWORD)T[0] | ((DWORD)T[1] << 8) | ((DWORD)T[2] << 16) | ((DWORD)T[3] << 24);
	Out.Place = (_WORD)(T[4] | (T[5] << 8));
	Out.Kind = T[6];
	// A step is a trailer alone; data carries a packet before it.
	return (Out.Kind == KIND_Data) == (Length > TrailerBytes);
}

bool FAdhocLockstep::Setting()
{
	int Frame = 0;
	if (!PlatformNumberSetting("QOR_NET_LOCKSTEP", 1, 0x7FFFFFFF, Frame))
		return false;
	StartFrame = Frame;
	return true;
}

void FAdhocLockstep::StartListening()
{
	Reset();
	Mode = Setting() ? MODE_HostAlone : MODE_Off;
	Configured = Mode != MODE_Off;
	PeerKnown = false;
}

void FAdhocLockstep::StartClient(const AdhocAddress& Server)
{
	Reset();
	Mode = Setting() ? MODE_ClientFirst : MODE_Off;
	Configured = Mode != MODE_Off;
	Peer = Server;
	PeerKnown = true;
}

void FAdhocLockstep::Reset()
{
	Mode = MODE_Off;
	Frames = 0;
	SendFrame = 1;
	SendPlace = 0;
	HaveStep = false;
	PeerSeen = false;
	HaveDelivered = false;
	Delivered = 0;
	Held.Empty();
	Building.Empty();
	LastSent.Empty();
}

bool FAdhocLockstep::Dispatch(FLockstepPort& Port)
{
	if (Mode == MODE_Off)
		return false;
	Frames++;
	// The peer has nothing to send before it has heard from this console:
	// a client waits from the frame after its first step, a host reads
	// nothing before frame N (what a client sent waits in the socket).
	if (Mode == MODE_ClientFirst || (Mode == MODE_HostAlone && Frames < StartFrame))
		return true;
	Mode = MODE_Stepping;
	if (PeerGone(Port))
	{
		End(Port, "the peer's connection closed");
		return false;
	}
	const EAwait Await = AwaitStep(Port);
	if (Await == AWAIT_Ended)
		return false;
	// This console ends the game in this frame: it reads nothing more,
	// and its quit notice and leaving step go to the peer still waiting
	// for its step.
	if (Await == AWAIT_Exit)
		return true;
	DeliverHeld(Port, Step.Frame);
	HaveStep = false;
	HaveDelivered = true;
	Delivered = Step.Frame;
	if (Step.Kind == KIND_Leaving)
		End(Port, "the peer left");
	return true;
}

bool FAdhocLockstep::PeerGone(FLockstepPort& Port)
{
	if (!PeerKnown)
		return false;
	const INT State = Port.PeerConnectionState(Peer);
	if (State != -1 && State != USOCK_Closed)
		PeerSeen = true;
	return State == USOCK_Closed || (PeerSeen && State == -1);
}

FAdhocLockstep::EAwait FAdhocLockstep::AwaitStep(FLockstepPort& Port)
{
	const FLOAT Start = GetSeconds();
	FLOAT LastResend = Start;
	BYTE Data[MaxDatagram];
	while (!StepComplete())
	{
		AdhocAddress From = {};
		INT Length = sizeof(Data);
		const INT Result = Port.Receive(From, Data, Length, WaitSliceMicros);
		if (Result == ADHOC_ERROR_WOULD_BLOCK || Result == ADHOC_ERROR_TIMEOUT)
		{
			if (PeerGone(Port))
			{
				End(Port, "the peer's connection closed");
				return AWAIT_Ended;
			}
		}
		else if (Result < 0)
		{
			Port.ReceiveFailed(From, Result);
			if (PeerKnown && From == Peer)
			{
				End(Port, "the peer's port is unreachable");
				return AWAIT_Ended;
			}
		}
		else
		{
			Take(Port, From, Data, Length);
			if (Mode == MODE_Off)
				return AWAIT_Ended;
			if (StepComplete())
				break;
		}
		// After every receive, not only a quiet one: datagrams of other
		// senders arriving without a pause must not keep a waiting console
		// from its exit, its resends or its silence.
		if (Port.ExitRequested())
			return AWAIT_Exit;
		const FLOAT Now = GetSeconds();
		// A host waits for its first client for as long as it takes.
		if (PeerKnown && Now - Start > SilenceSeconds)
		{
			End(Port, "the peer fell silent");
			return AWAIT_Ended;
		}
		if (Now - LastResend > ResendSeconds)
		{
			Resend(Port);
			LastResend = Now;
		}
	}
	return AWAIT_Ready;
}

void FAdhocLockstep::Take(FLockstepPort& Port, const AdhocAddress& From, const BYTE* Data, INT Length)
{
	FTrailer Trailer;
	// Another console, or one without the lockstep: handed on as it comes.
	if ((PeerKnown && !(From == Peer)) || !ReadTrailer(Data, Length, Trailer))
	{
		Port.Deliver(From, Data, Length);
		return;
	}
	if (!PeerKnown)
	{
		Peer = From;
		PeerKnown = true;
	}
	if (AlreadyHave(Trailer))
		return;
	if (Trailer.Kind != KIND_Data)
	{
		HaveStep = true;
		Step = Trailer;
		return;
	}
	if (Held.Num >= MaxHeld)
	{
		End(Port, "the peer sent more than a frame holds");
		Port.Deliver(From, Data, Length - TrailerBytes);
		return;
	}
	Keep(Held, Trailer, Data, Length - TrailerBytes);
}

bool FAdhocLockstep::AlreadyHave(const FTrailer& Trailer) const
{
	if (HaveDelivered && Trailer.Frame <= Delivered)
		return true;
	if (Trailer.Kind != KIND_Data)
		return HaveStep && Step.Frame == Trailer.Frame;
	for (const FHeld& H : Held)
		if (H.Trailer.Frame == Trailer.Frame && H.Trailer.Place == Trailer.Place)
			return true;
	return false;
}

void FAdhocLockstep::Keep(TArray<FHeld>& List, const FTrailer& Trailer, const BYTE* Data, INT Count)
{
	FHeld* Slot = new (List.AddNew()) FHeld();
	Slot->Trailer = Trailer;
	if (Count > 0)
	{
		Slot->Bytes.Add(Count);
		memcpy(Slot->Bytes.GetData(), Data, Count);
	}
}

void FAdhocLockstep::Resend(FLockstepPort& Port)
{
	if (!PeerKnown)
		return;
	BYTE Out[MaxDatagram];
	for (const FHeld& H : LastSent)
	{
		if (H.Bytes.Num)
			memcpy(Out, H.Bytes.GetData(), H.Bytes.Num);
		WriteTrailer(Out + H.Bytes.Num, H.Trailer);
		Port.Send(Peer, Out, H.Bytes.Num + TrailerBytes);
	}
}

bool FAdhocLockstep::StepComplete() const
{
	if (!HaveStep)
		return false;
	INT Count = 0;
	for (const FHeld& H : Held)
		if (H.Trailer.Frame == Step.Frame)
			Count++;
	return Count >= Step.Place;
}

void FAdhocLockstep::DeliverHeld(FLockstepPort& Port, DWORD Last)
{
	for (;;)
	{
		INT Next = INDEX_NONE;
		for (INT i = 0; i < Held.Num; i++)
		{
			const FTrailer& T = Held[i].Trailer;
			if (T.Frame > Last)
				continue;
			if (Next == INDEX_NONE || T.Frame < Held[Next].Trailer.Frame ||
				(T.Frame == Held[Next].Trailer.Frame && T.Place < Held[Next].Trailer.Place))
				Next = i;
		}
		if (Next == INDEX_NONE)
			return;
		// Taken out before it is handed on: what it starts may end the
		// lockstep, which empties the list.
		TArray<BYTE> Bytes = Held[Next].Bytes;
		Held.Remove(Next);
		Port.Deliver(Peer, Bytes.GetData(), Bytes.Num);
	}
}

void FAdhocLockstep::End(FLockstepPort& Port, const TCHAR* Why)
{
	if (Mode == MODE_Off)
		return;
	Mode = MODE_Off;
	GlobalLog->Logf("Lockstep with %s ended: %s", PeerKnown ? *AdhocMacText(Peer.Mac) : "no peer", Why);
	// What is held goes on in its order; the socket is drained as usual
	// from now on.
	DeliverHeld(Port, 0xFFFFFFFFu);
	HaveStep = false;
}

INT FAdhocLockstep::Unwrap(const BYTE* Data, INT Length) const
{
	FTrailer Trailer;
	if (!Configured || !ReadTrailer(Data, Length, Trailer))
		return Length;
	return Trailer.Kind == KIND_Data ? Length - TrailerBytes : 0;
}

INT FAdhocLockstep::Tag(const AdhocAddress& To, const BYTE* Data, INT Count, BYTE* Out, bool& Tagged)
{
	Tagged = Mode != MODE_Off && PeerKnown && To == Peer && Count > 0;
	if (!Tagged)
		return Count;
	memcpy(Out, Data, Count);
	const FTrailer Trailer{SendFrame, SendPlace, KIND_Data};
	WriteTrailer(Out + Count, Trailer);
	Keep(Building, Trailer, Data, Count);
	SendPlace++;
	return Count + TrailerBytes;
}

void FAdhocLockstep::EndFrame(FLockstepPort& Port)
{
	if (Mode == MODE_Off || !PeerKnown)
		return;
	BYTE Trailer[TrailerBytes];
	const FTrailer StepTrailer{SendFrame, SendPlace, KIND_Step};
	WriteTrailer(Trailer, StepTrailer);
	Port.Send(Peer, Trailer, TrailerBytes);
	// The frame's datagrams and step are kept for a resend while this
	// console waits for the peer's answer.
	Keep(Building, StepTrailer, nullptr, 0);
	LastSent = Building;
	Building.Empty();
	SendFrame++;
	SendPlace = 0;
	if (Mode == MODE_ClientFirst)
		Mode = MODE_Stepping;
}

void FAdhocLockstep::Leave(FLockstepPort& Port)
{
	if (Mode == MODE_Off || !PeerKnown)
	{
		Reset();
		return;
	}
	BYTE Trailer[TrailerBytes];
	WriteTrailer(Trailer, {SendFrame, SendPlace, KIND_Leaving});
	Port.Send(Peer, Trailer, TrailerBytes);
	Reset();
}
