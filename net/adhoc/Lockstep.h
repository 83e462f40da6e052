#pragma once
#include "core/containers/Array.h"
#include "net/adhoc/AdhocSession.h"

// Lockstep play of two consoles on one machine (the setting
// QOR_NET_LOCKSTEP, a frame count N), so that a two-console run repeats
// itself frame for frame as a one-console replay does (with recorded input,
// QOR_SEED and QOR_LOCAL_TIME on both): the two drivers step their network
// frames together, and what each console receives, and in which of its
// frames, is the same on every run however the machine schedules the two
// processes.
//
// A network frame is the driver's dispatch, the frame's work and the
// driver's flush. Every datagram a console sends its peer carries a
// trailer of TrailerBytes: its frame's number (4 bytes, low byte first),
// its place among the frame's datagrams (2 bytes), its kind and a zero
// byte. The flush ends the frame with a step datagram (a trailer alone)
// whose place is the number of datagrams the frame sent. A dispatch waits
// for the peer's next step and hands on exactly the datagrams of that
// step's frame, in the order they were sent (whatever order they arrived
// in); a datagram of the peer's next frame waits for the next dispatch. So
// each frame of one console sees what the other sent in the frame before.
//
// Until the peer's step comes, a waiting console sends its last frame's
// datagrams and step again every ResendSeconds of the wall clock (a client
// that started before its host listened, whose login went nowhere); the
// receiver takes a datagram of a frame it has handed on, or one it holds,
// once.
//
// A listening host runs its first N - 1 frames alone, reading nothing, and
// waits at frame N, for as long as it takes, for the first console whose
// step arrives: that console is its peer, and what it sent before is
// handed on then. A client (any N)
// steps with its server from the frame after its first step. A console
// that ends the game sends its quit notice and a leaving step (one asked
// to end the game while it waits stops waiting for that). The lockstep
// ends, and the console runs on alone, when the peer's leaving step is
// handed on, when the peer's connection has closed, when a receive reports
// the peer's port unreachable, or when the peer stays silent for
// SilenceSeconds of the wall clock (a console that died or stopped without
// ending the game, as at the end of QOR_RUN_FRAMES; a dead peer's
// connection then times out as usual).
//
// Datagrams of other senders, and datagrams without a trailer, are handed
// on as they come. Both consoles need the setting: a trailer ends in a zero
// byte, which no game packet does, so a console without it drops every
// datagram of one with it.

// What the lockstep needs of the driver: the socket's receive, the hand-on
// of a datagram to its connection and the peer's connection state.
class FLockstepPort
{
public:
	// PlatformAdhocPdpRecv on the driver's socket, waiting at most
	// TimeoutMicros.
	virtual INT Receive(AdhocAddress& From, BYTE* Data, INT& Length, DWORD TimeoutMicros) = 0;
	// A datagram for the connection of From (or a new one).
	virtual void Deliver(const AdhocAddress& From, const BYTE* Data, INT Length) = 0;
	// A receive failed with Result, naming From.
	virtual void ReceiveFailed(const AdhocAddress& From, INT Result) = 0;
	// The state of the connection to Peer (USOCK_*), -1 when there is none.
	virtual INT PeerConnectionState(const AdhocAddress& Peer) = 0;
	// One datagram to To, not waiting.
	virtual void Send(const AdhocAddress& To, const BYTE* Data, INT Length) = 0;
	// The console is asked to end the game (its next frame ends it).
	virtual bool ExitRequested() = 0;

protected:
	~FLockstepPort() = default;
};

class FAdhocLockstep
{
public:
	static constexpr INT TrailerBytes = 8;
	static constexpr FLOAT SilenceSeconds = 30.f;
	static constexpr FLOAT ResendSeconds = 0.5f;
	// The most datagrams held for a later dispatch; past it the lockstep
	// ends (a peer that does not step).
	static constexpr INT MaxHeld = 256;
	// The kinds of trailer.
	enum : BYTE
	{
		KIND_Data = 1,
		KIND_Step = 2,
		KIND_Leaving = 3,
	};

	struct FTrailer
	{
		DWORD Frame = 0;
		_WORD Place = 0;
		BYTE Kind = 0;
	};
	// Writes a trailer at Out; reads one from the last TrailerBytes of a
	// datagram (false when the datagram has none).
	static void WriteTrailer(BYTE* Out, const FTrailer& Trailer);
	static bool ReadTrailer(const BYTE* Data, INT Length, FTrailer& Out);

	// From the setting: a listening host, or a client whose server is at
	// Server. The lockstep stays off when the setting is not set (or is
	// refused, which the setting's warning names).
	void StartListening();
	void StartClient(const AdhocAddress& Server);
	bool Active() const { return Mode != MODE_Off; }
	// The driver was started with the lockstep: its connections keep the
	// time of its frames in place of the wall clock for its whole life
	// (the frames wait for the peer's, and the time of a wait is no time
	// the game saw), also after the lockstep ended.
	bool PacesFrames() const { return Configured; }

	// The dispatch's receive: false when the lockstep does not hold this
	// frame's datagrams (the caller drains the socket as usual).
	bool Dispatch(FLockstepPort& Port);
	// A datagram to To: with the lockstep on and To the peer, Data is
	// copied into Out with its trailer and the length with it answered;
	// otherwise Data goes as it is (Out untouched, Count answered, Tagged
	// false). Out holds Count + TrailerBytes.
	INT Tag(const AdhocAddress& To, const BYTE* Data, INT Count, BYTE* Out, bool& Tagged);
	// A datagram the socket gave outside a held dispatch (the lockstep
	// ended, or not started yet): the length of its packet without a
	// trailer, or 0 for a step, which carries none. A datagram without a
	// trailer keeps its length.
	INT Unwrap(const BYTE* Data, INT Length) const;
	// The flush's end: the frame's step to the peer.
	void EndFrame(FLockstepPort& Port);
	// The game ends: a leaving step to the peer, and the lockstep is off.
	void Leave(FLockstepPort& Port);
	// Forgets what is held (the driver's socket is closing).
	void Reset();

private:
	enum EMode : BYTE
	{
		MODE_Off,
		// A host before its frame N.
		MODE_HostAlone,
		// A client before its first step.
		MODE_ClientFirst,
		// Each dispatch waits for the peer's next step (the host's first
		// one for the first peer's).
		MODE_Stepping,
	};
	struct FHeld
	{
		FTrailer Trailer;
		TArray<BYTE> Bytes;
	};

	EMode Mode = MODE_Off;
	bool Configured = false;
	INT StartFrame = 0;
	INT Frames = 0;
	bool PeerKnown = false;
	AdhocAddress Peer = {};
	// This console's frame number and the datagrams it sent in it.
	DWORD SendFrame = 1;
	_WORD SendPlace = 0;
	// The peer's step received and not yet handed on.
	bool HaveStep = false;
	FTrailer Step;
	TArray<FHeld> Held;
	// The last frame handed on (none yet: HaveDelivered false).
	bool HaveDelivered = false;
	DWORD Delivered = 0;
	// What this console sent its peer in the frame being built and in the
	// last one ended (with its step).
	TArray<FHeld> Building;
	TArray<FHeld> LastSent;

	// The peer's connection was there and has closed or gone.
	bool PeerSeen = false;

	bool Setting();
	bool PeerGone(FLockstepPort& Port);
	enum EAwait : BYTE
	{
		AWAIT_Ready,
		AWAIT_Ended,
		AWAIT_Exit,
	};
	// Reads datagrams until the peer's next step and all of its frame are
	// there (Ready), the lockstep ended meanwhile (Ended) or this console
	// is asked to end the game (Exit).
	EAwait AwaitStep(FLockstepPort& Port);
	void Take(FLockstepPort& Port, const AdhocAddress& From, const BYTE* Data, INT Length);
	bool AlreadyHave(const FTrailer& Trailer) const;
	static void Keep(TArray<FHeld>& List, const FTrailer& Trailer, const BYTE* Data, INT Count);
	void Resend(FLockstepPort& Port);
	bool StepComplete() const;
	// Hands on the held datagrams of frames up to Last, in order.
	void DeliverHeld(FLockstepPort& Port, DWORD Last);
	void End(FLockstepPort& Port, const TCHAR* Why);
};
