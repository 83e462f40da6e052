#pragma once
#include "../renderer/SndOutputFixture.h"
#include "platform/Clock.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/events/SndResourceLookup.h"
#include "sound/tumsa/events/SndSound3D.h"

// Which update produced each block the output plays, by the ring's
// rules (see RingSchedule): -1 for the silent block it starts on.
struct FRing
{
	std::vector<int> ProducedBy;
	int Produced = 0, Consumed = 0, Current = -1;
	std::vector<int> Ring = std::vector<int>(SND_RING_BLOCKS, -1);

	void Update(int U)
	{
		for (int i = 0; i < SND_BLOCKS_PER_UPDATE && Produced - Consumed < SND_RING_AHEAD; i++)
		{
			Ring[Produced % SND_RING_BLOCKS] = Produced;
			ProducedBy.push_back(U);
			Produced++;
		}
	}
	// The update behind the block the next pump plays (-1 none).
	int Pump()
	{
		const int Heard = Current;
		if (Produced - Consumed >= SND_BLOCKS_READY)
			Consumed++;
		Current = Ring[Consumed % SND_RING_BLOCKS];
		return Heard < 0 ? -1 : ProducedBy[Heard];
	}
};

// The event layer started as the audio subsystem starts it, over the
// manually pumped output and the manual clock. Events and resources live
// in sound memory, as loaded data does.
class FSndEventTest : public FSndOutputTest
{
protected:
	void SetUp() override
	{
		FSndOutputTest::SetUp();
		PlatformSetManualClock(true, 1000000);
		ASSERT_EQ(SND_fn_bInitSound3D(nullptr), 1);
	}

	void TearDown() override
	{
		SND_fn_vDesInitSound3D();
		PlatformSetManualClock(false);
		FSndOutputTest::TearDown();
	}

public:
	// The resources the tests' stored records find by id, as the bank
	// loader's lookup finds a bank's: the first with the id.
	class FResources : public SndResourceLookup
	{
	public:
		std::vector<SndResource*> Items;
		SndResource* ById(DWORD Id) const override
		{
			for (SndResource* R : Items)
				if (R->Id == Id)
					return R;
			return nullptr;
		}
	};
	FResources Resources;

	template<class T>
	T* Keep(const T& Value)
	{
		T* P = (T*)SndMalloc(sizeof(T));
		Blocks.push_back(P);
		memcpy((void*)P, (const void*)&Value, sizeof(T));
		return P;
	}

	// A loaded resource of constant 16-bit mono PCM.
	SndResource* Constant(DWORD Id, SWORD Value, INT Frames)
	{
		SndResource* R = Keep(PcmSample(Id, std::vector<SWORD>((size_t)Frames, Value), 1));
		Resources.Items.push_back(R);
		return R;
	}

	// A loaded, stoppable, updated 2D event of a type; resource events take
	// no roll-off of their own.
	SndEvent* Event(DWORD Id, INT Type, DWORD Word8 = 0)
	{
		SndEvent E = {};
		E.Set(SND_EVT_ID, (INT)Id);
		E.Set(SND_EVT_TYPE, Type);
		E.Words[2] = Word8;
		E.Set(SND_EVT_STOPPABLE, 1);
		E.Set(SND_EVT_UPDATED, 1);
		E.Set(SND_EVT_LOADED, 1);
		E.Set(SND_EVT_DOPPLER, 1);
		E.Set(SND_EVT_3D, 0);
		const INT RollOff = Type == EVT_PLAY ? 52 : Type == EVT_EXTRA_ALL ? 24
																		  : 36;
		if (Type == EVT_PLAY || (Type >= EVT_EXTRA_PITCH && Type <= EVT_EXTRA_PAN) || Type == EVT_EXTRA_ALL)
			for (INT i = 0; i < 4; i++)
				E.Set(RollOff + 4 * i, -0x20000);
		if (Type == EVT_VOLUME)
			E.Set(24, -1);
		return Keep(E);
	}

	SndEvent* Play(DWORD Id, SndResource* Resource)
	{
		return Event(Id, EVT_PLAY, PlatformAddr32(Resource));
	}

	static INT Send(SndEvent* E, INT Object = -1, INT Type = 0)
	{
		return SND_fn_lSendSoundEvent(-1, Object, Type, E, 0, 0, SND_NO_THEME_JUMP, 0.0f);
	}

	// One engine second is 983,040 us.
	static void AdvanceSeconds(double Seconds)
	{
		PlatformAdvanceManualClock((uint64_t)(Seconds * 983040.0));
	}
};
