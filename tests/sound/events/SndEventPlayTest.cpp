#include "SndEventFixture.h"
#include "sound/tumsa/events/SndEventState.h"

using FSndEventPlay = FSndEventTest;

namespace
{
	INT CountReports(const CSndReportRecorder& R, const char* Prefix)
	{
		INT N = 0;
		for (const auto& E : R.Entries())
			N += E.Text.rfind(Prefix, 0) == 0 ? 1 : 0;
		return N;
	}
}

// Events that leave no record answer an id that is not playing.
TEST_F(FSndEventPlay, EventsWithoutARecordGiveAnIdThatIsNotPlaying)
{
	SndResource* R = Constant(0x20001, 1000, 44100 * 4);
	SndEvent* Target = Play(0x100, R);
	const INT Kinds[] = {EVT_STOP, EVT_STOP_OBJECT, EVT_EFFECT, EVT_VOLUME};
	for (INT Kind : Kinds)
	{
		SndEvent* E = Event(0x110 + Kind, Kind);
		if (Kind == EVT_STOP)
			E->Words[2] = PlatformAddr32(Target);
		if (Kind == EVT_EFFECT)
			E->Words[2] = 7;
		const INT Id = Send(E);
		EXPECT_NE(Id, -1) << Kind;
		EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 0) << Kind;
	}
	// An unloaded event: reported, -1.
	SndEvent* Unloaded = Play(0x120, R);
	Unloaded->Set(SND_EVT_LOADED, 0);
	EXPECT_EQ(Send(Unloaded), -1);
	EXPECT_EQ(Reports.Count(8, "Sound3D cannot play event 0x120; event is not loaded."), 1);
}

TEST_F(FSndEventPlay, AtMostSixtyFiveTopLevelRecords)
{
	SndEvent* E = Play(0x200, Constant(0x20001, 1000, 4096));
	for (INT i = 0; i < 65; i++)
		ASSERT_NE(Send(E), -1) << i;
	EXPECT_EQ(Send(E), -1);
	EXPECT_EQ(Reports.Count(21), 1);
	EXPECT_EQ(GSnd.Playing.Count, 65);
}

// A new record goes after the first record of its source; linkable events
// of one source share a link number.
TEST_F(FSndEventPlay, RecordsOfASourceStandTogether)
{
	SndResource* R = Constant(0x20001, 1000, 44100);
	SndEvent* E = Play(0x300, R);
	E->Set(SND_EVT_LINKABLE, 1);
	const INT A1 = Send(E, 1), B1 = Send(E, 2), A2 = Send(E, 1);
	std::vector<INT> Order;
	for (SndPlayingEvent* P = GSnd.Playing.Head; P; P = P->Next)
		Order.push_back(P->PlayingId);
	EXPECT_EQ(Order, (std::vector<INT>{A1, A2, B1}));
	EXPECT_EQ(SndFindPlaying(A1)->Link, 1);
	EXPECT_EQ(SndFindPlaying(B1)->Link, 2);
	EXPECT_EQ(SndFindPlaying(A2)->Link, 1);
}

// Pause nests by count; the last resume lets the next update resume the
// player.
TEST_F(FSndEventPlay, PauseTwiceResumeOnceStaysPaused)
{
	const INT Id = Send(Play(0x400, Constant(0x20001, 1000, 44100 * 4)));
	SND_fn_vSynchroSound();
	Pump(nullptr);
	SND_fn_vSynchroSound();
	SND_fn_vPauseAllSoundEvents();
	SND_fn_vPauseAllSoundEvents();
	const FLOAT At = SND_fn_xGetSoundEventPosition(Id);
	SND_fn_vResumeAllSoundEvents();
	for (INT i = 0; i < 6; i++)
	{
		Pump(nullptr);
		SND_fn_vSynchroSound();
	}
	EXPECT_EQ(SND_fn_xGetSoundEventPosition(Id), At);
	EXPECT_EQ(SndFindPlaying(Id)->PauseCount, 1);
	SND_fn_vResumeAllSoundEvents();
	EXPECT_EQ(SndFindPlaying(Id)->ResumePending, 1);
	for (INT i = 0; i < 6; i++)
	{
		SND_fn_vSynchroSound();
		Pump(nullptr);
	}
	EXPECT_GT(SND_fn_xGetSoundEventPosition(Id), At);
}

// A record that gets no updates resumes at once.
TEST_F(FSndEventPlay, ResumeActsAtOnceWithoutUpdates)
{
	SndEvent* E = Play(0x410, Constant(0x20001, 1000, 44100 * 4));
	E->Set(SND_EVT_UPDATED, 0);
	const INT Id = Send(E);
	SND_fn_vPauseAllSoundEvents();
	SND_fn_vResumeAllSoundEvents();
	EXPECT_EQ(SndFindPlaying(Id)->ResumePending, 0);
	SND_fn_vSynchroSound();
	Pump(nullptr);
	SND_fn_vSynchroSound();
	Pump(nullptr);
	EXPECT_GT(SND_fn_xGetSoundEventPosition(Id), 0.0f);
}

// Stop fades shorten, never lengthen.
TEST_F(FSndEventPlay, StopFadesShortenNeverLengthen)
{
	struct FCase
	{
		FLOAT Second;
		double GoneAfter;
	};
	const FCase Cases[] = {{2.0f, 1.0}, {0.5f, 0.5}};
	SndEvent* E = Play(0x500, Constant(0x20001, 1000, 44100 * 10));
	for (const FCase& C : Cases)
	{
		const INT Id = Send(E);
		SND_fn_vStopSoundEventWithFade(Id, 0, 1.0f);
		SND_fn_vStopSoundEventWithFade(Id, 0, C.Second);
		AdvanceSeconds(C.GoneAfter - 0.01);
		SND_fn_vSynchroSound();
		EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 1) << C.Second;
		AdvanceSeconds(0.02);
		SND_fn_vSynchroSound();
		EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 0) << C.Second;
	}
}

// Stop requests: an event that is not stoppable plays on to its end,
// untouched by pauses; a stop by type stops it anyway.
TEST_F(FSndEventPlay, StopRequestsByStoppableAndByType)
{
	SndEvent* Keep = Play(0x600, Constant(0x20001, 1000, 44100 * 10));
	Keep->Set(SND_EVT_STOPPABLE, 0);
	const INT Id = Send(Keep, 4);
	SND_fn_vStopSoundEvent(Id);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 1);
	SndEvent* Stop = Event(0x601, EVT_STOP, PlatformAddr32(Keep));
	Send(Stop, 4);
	SndPlayingEvent* R = SndFindPlaying(Id);
	EXPECT_EQ(R->Alive, 0);
	EXPECT_EQ(R->IgnoredByPause, 1);
	SND_fn_vPauseAllSoundEvents();
	EXPECT_EQ(R->PauseCount, 0);
	SND_fn_vSynchroSound();
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 1);

	ChangeVolumeForObject(4, 0, -6 * 65536);
	SND_fn_vStopSoundObjectType(0);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 0);
	EXPECT_EQ(SndTypeOf(0)->Objects.Count, 0) << "the object's volume goes with its last record";
}

// A StopNGo that stops every record of its source plays its go event
// once the first of them has ended.
TEST_F(FSndEventPlay, StopNGoWaitsForTheFirstRecordToEnd)
{
	SndResource* Short = Constant(0x20001, 1000, 2048);
	SndResource* Long = Constant(0x20002, 1000, 44100 * 10);
	SndEvent* First = Play(0x700, Short);
	First->Set(SND_EVT_STOPPABLE, 0);
	SndEvent* Other = Play(0x701, Long);
	SndEvent* Go = Play(0x702, Long);
	SndEvent* S = Event(0x703, EVT_STOPNGO);
	S->Words[3] = PlatformAddr32(Go);
	S->Set(16, 5 * 65536);
	S->Set(28, 1);
	const INT Ids[3] = {Send(First, 9), Send(Other, 9), Send(Other, 9)};
	const INT Id = Send(S, 9);
	ASSERT_NE(Id, -1);
	SndPlayingEvent* R = SndFindPlaying(Id);
	EXPECT_EQ(R->AwaitedCount, 3);
	EXPECT_EQ(R->Child, nullptr);
	EXPECT_EQ(SND_fn_xGetSoundEventPosition(Id), 0.0f);
	for (INT i = 0; i < 8 && SND_fn_bIsSoundEventPlaying(Ids[0]); i++)
	{
		SND_fn_vSynchroSound();
		Pump(nullptr);
	}
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[0]), 0);
	SND_fn_vSynchroSound();
	ASSERT_NE(R->Child, nullptr);
	EXPECT_EQ(R->Child->Event, Go);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[1]), 1) << "the others still fade";

	// Freed while waiting, a StopNGo takes what it waits for along.
	const INT Waiting = Send(S, 9);
	EXPECT_EQ(SndFindPlaying(Waiting)->AwaitedCount, 3) << "the two fading records and the first StopNGo";
	SND_fn_vStopSoundEvent(Waiting);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[1]), 0);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 0);
}

// Unloading an event frees only its records (and parents playing it),
// with one warning each.
TEST_F(FSndEventPlay, UnloadingAnEventFreesItsRecords)
{
	SndResource* R = Constant(0x20001, 1000, 44100 * 4);
	SndEvent* Gone = Play(0x900, R);
	SndEvent* Stays = Play(0x901, R);
	SndEvent* S = Event(0x902, EVT_SWITCH);
	S->Words[4] = PlatformAddr32(Gone);
	const INT Ids[4] = {Send(Gone, 1), Send(Stays, 1), Send(Gone, 2), Send(S, 3)};
	SND_fn_vStopEventBeingUnloaded(Gone);
	EXPECT_EQ(CountReports(Reports, "WARNING: Event 0x900 needed to be stopped because it is beign unloaded."), 3);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[0]), 0);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[1]), 1);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[2]), 0);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Ids[3]), 0);
}
