#include "launch/StageReport.h"
#include "launch/ContactSheet.h"
#include "launch/FrontEndHostLink.h"
#include "launch/MenuReport.h"
#include "launch/StageLoudness.h"
#include "launch/client/PSPSaveData.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "frontend/menu/MenuManager.h"
#include "game/icons/OrderIcons.h"
#include "game/rules/MissionManager.h"
#include "platform/Display.h"
#include "platform/HostSettings.h"
#include "platform/audio/AudioOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
	constexpr size_t SmallPictureBytes = (size_t)SHEET_CELL_WIDTH * SHEET_CELL_HEIGHT * 3;

	struct FStage
	{
		INT Kind = 0;
		INT Frame = 0;
		bool HasSample = false;
		uint64_t Sample = 0;
		std::string Text;
		bool HasPicture = false;
		uint64_t Picture = 0; // the present index of the frame
		size_t Small = 0;     // its half-size copy in FStageReport::Smalls
	};

	// What the watcher saw last.
	struct FWatched
	{
		std::string Page;
		std::string Level;
		const void* LevelObject = nullptr;
		// The value of each of the mission manager's records, by index.
		std::vector<std::optional<INT>> Objectives;
		// Each pawn seen living: whether its death has been noted.
		std::unordered_map<const APawn*, bool> Pawns;
		bool Ended = false;
		bool HasOrder = false;
		FVector OrderAt;
		INT SaveState = -1;
	};

	struct FStageReport
	{
		bool Loaded = false;
		INT LastFrame = 0;
		std::vector<FStage> Stages;
		// The half-size pictures, each once; stages of one frame share one.
		std::vector<std::vector<uint8_t>> Smalls;
		// The display's latest marked frame, as it was handed over.
		std::vector<uint8_t> Marked;
		// Stages from here on wait for the next marked frame.
		size_t FirstWaiting = 0;
		// A stage of the main loop's frame N marks the frame presented
		// during frame N + 2's tick, which shows frame N (the engine runs a
		// frame's display list as the next one begins, and the display
		// presents its picture with the vertical blank after): the mark is
		// set at frame N + 1's look.
		bool MarkDue = false;
		FWatched Seen;
		// The level's pawns of this look (kept to spare a buffer a frame).
		std::vector<APawn*> Pawns;
	};

	FStageReport& Report()
	{
		static FStageReport R;
		return R;
	}

	const char* SettingText(const char* Name)
	{
		const char* Value = PlatformGetSetting(Name);
		return Value && Value[0] ? Value : nullptr;
	}

	std::string PictureFileOf(const char* Sheet)
	{
		return std::string(Sheet) + ".stages";
	}

	// The stages a module before this one handed over.
	void TakeResume(FStageReport& R)
	{
		const char* Resume = getenv("QOR_STAGE_RESUME");
		if (!Resume)
			return;
		std::istringstream Lines{std::string(Resume)};
		std::string Head;
		std::getline(Lines, Head);
		// "qor-stages <last frame> <pictures' file, or ->", the file's name
		// the rest of the line (it may hold blanks).
		std::string Pictures;
		std::istringstream HeadIn(Head);
		std::string Magic;
		HeadIn >> Magic >> R.LastFrame;
		HeadIn.get();
		std::getline(HeadIn, Pictures);
		std::ifstream PictureIn;
		if (Magic == "qor-stages" && Pictures != "-")
			PictureIn.open(Pictures, std::ios::binary);
		// Stages of one frame (one present index, one after the other)
		// have its picture once in the file.
		bool Shared = false;
		uint64_t SharedIndex = 0;
		for (std::string Line; Magic == "qor-stages" && std::getline(Lines, Line);)
		{
			FStage S;
			std::istringstream In(Line);
			int HasSample = 0, HasPicture = 0;
			if (!(In >> S.Kind >> S.Frame >> HasSample >> S.Sample >> HasPicture >> S.Picture))
				break;
			In.get();
			std::getline(In, S.Text);
			S.HasSample = HasSample != 0;
			if (HasPicture && Shared && S.Picture == SharedIndex)
			{
				S.HasPicture = true;
				S.Small = R.Smalls.size() - 1;
			}
			else if (HasPicture)
			{
				std::vector<uint8_t> Small(SmallPictureBytes);
				S.HasPicture = (bool)PictureIn.read((char*)Small.data(), (std::streamsize)SmallPictureBytes);
				if (S.HasPicture)
				{
					S.Small = R.Smalls.size();
					R.Smalls.push_back(std::move(Small));
				}
			}
			Shared = S.HasPicture;
			SharedIndex = S.Picture;
			R.Stages.push_back(std::move(S));
		}
		R.FirstWaiting = R.Stages.size();
		if (Magic == "qor-stages" && Pictures != "-")
			remove(Pictures.c_str());
		unsetenv("QOR_STAGE_RESUME");
	}

	FStageReport& Loaded()
	{
		FStageReport& R = Report();
		if (!R.Loaded)
		{
			R.Loaded = true;
			TakeResume(R);
		}
		return R;
	}

	// The marked frame, once presented, is the picture of every stage that
	// waits for one.
	void TakePicture(FStageReport& R)
	{
		if (R.FirstWaiting >= R.Stages.size())
			return;
		uint64_t Index = 0;
		if (!PlatformDisplayTakeMarkedFrame(R.Marked, &Index) || R.Marked.size() != (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3)
			return;
		R.Smalls.push_back(HalveFrame(R.Marked.data()));
		for (size_t i = R.FirstWaiting; i < R.Stages.size(); i++)
		{
			R.Stages[i].HasPicture = true;
			R.Stages[i].Picture = Index;
			R.Stages[i].Small = R.Smalls.size() - 1;
		}
		R.FirstWaiting = R.Stages.size();
	}

	// Immediate (a movie, whose frames the display presents as they come)
	// marks the next frame presented.
	void Note(FStageReport& R, INT Kind, const std::string& Text, bool Immediate = false)
	{
		FStage S;
		S.Kind = Kind;
		S.Frame = R.LastFrame;
		S.Text = Text;
		if (SettingText("QOR_AUDIO_WAV"))
		{
			S.HasSample = true;
			S.Sample = PlatformAudioWavFrames();
		}
		if (S.HasSample)
			printf("Stage: frame %d, %s (sound at sample %" PRIu64 ")\n", S.Frame, S.Text.c_str(), S.Sample);
		else
			printf("Stage: frame %d, %s\n", S.Frame, S.Text.c_str());
		fflush(stdout);
		// A stage noted while an earlier one still waits shares its frame.
		if (R.FirstWaiting >= R.Stages.size())
		{
			if (Immediate)
				PlatformDisplayMarkNextFrame();
			else
				R.MarkDue = true;
		}
		R.Stages.push_back(std::move(S));
	}

	std::string Printed(const char* Format, ...) __attribute__((format(printf, 1, 2)));
	std::string Printed(const char* Format, ...)
	{
		char Text[160];
		va_list Args;
		va_start(Args, Format);
		vsnprintf(Text, sizeof(Text), Format, Args);
		va_end(Args);
		return Text;
	}

	void WatchPage(FStageReport& R)
	{
		TCHAR Top[40];
		DescribeTopMenuPage(Top, sizeof(Top));
		if (R.Seen.Page == Top)
			return;
		R.Seen.Page = Top;
		if (!Top[0] || strcmp(Top, "none") == 0)
			return;
		// The mission's end is told by the page it opens (once a level:
		// the page comes on top again after its boxes).
		const bool Won = strcmp(Top, "P_Completed") == 0, Lost = strcmp(Top, "P_Failed") == 0;
		if ((Won || Lost) && !R.Seen.Ended)
		{
			R.Seen.Ended = true;
			Note(R, STAGE_MissionEnd, Won ? "mission won" : "mission lost");
		}
		Note(R, STAGE_Page, Printed("page %s", Top));
	}

	void WatchObjectives(FStageReport& R, AjexMissionMan* Manager)
	{
		if (Manager && (size_t)Manager->Records.Num > R.Seen.Objectives.size())
			R.Seen.Objectives.resize((size_t)Manager->Records.Num);
		for (INT r = 0; Manager && r < Manager->Records.Num; r++)
		{
			const FMissionRecord& Record = Manager->Records[r];
			std::optional<INT>& Known = R.Seen.Objectives[(size_t)r];
			if (Known == Record.Value)
				continue;
			Known = Record.Value;
			Note(R, STAGE_Objective, Printed("objective %s %d", Record.Name.Len() ? *Record.Name : "-", Record.Value));
		}
	}

	void WatchPawn(FStageReport& R, APawn* Pawn)
	{
		if (Pawn->Health > 0)
		{
			R.Seen.Pawns.try_emplace(Pawn, false);
			return;
		}
		auto Seen = R.Seen.Pawns.find(Pawn);
		if (Seen == R.Seen.Pawns.end() || Seen->second)
			return;
		Seen->second = true;
		Note(R, STAGE_Kill, Printed("killed %s", Pawn->GetName()));
	}

	// The local player's order: the free order icon he owns, shown at the
	// order's place (the icon riding on his unit's icon follows the unit).
	void WatchOrder(FStageReport& R, AInWorldOrderIconBase* Icon)
	{
		const FVector& At = Icon->Location;
		if (R.Seen.HasOrder && (At - R.Seen.OrderAt).SizeSquared() < 1.f)
			return;
		R.Seen.HasOrder = true;
		R.Seen.OrderAt = At;
		Note(R, STAGE_Order, Printed("squad order at (%.1f, %.1f, %.1f)", At.X, At.Y, At.Z));
	}

	void WatchLevel(FStageReport& R)
	{
		ULevel* Level = GameEngineObject ? GameEngineObject->CurrentLevel : nullptr;
		if (Level != R.Seen.LevelObject)
		{
			// A new level: what was watched in the last one is gone.
			R.Seen.LevelObject = Level;
			R.Seen.Objectives.clear();
			R.Seen.Pawns.clear();
			R.Seen.HasOrder = false;
			R.Seen.Ended = false;
			const std::string Name = Level ? Level->GetOutermost()->GetName() : "";
			if (Level && Name != R.Seen.Level)
				Note(R, STAGE_Level, Printed("level %s", Name.c_str()));
			R.Seen.Level = Name;
		}
		WatchPage(R);
		if (!Level)
			return;
		UViewport* Viewport = FirstViewportOf(GameEngineObject->Client);
		APlayerController* Player = Viewport ? Viewport->Actor : nullptr;
		AjexMissionMan* Manager = nullptr;
		AInWorldOrderIconBase* Order = nullptr;
		std::vector<APawn*>& Pawns = R.Pawns;
		Pawns.clear();
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor || Actor->IsPendingDelete())
				continue;
			if (Actor->ActorFlags1 & AActor::bIsPawn)
			{
				Pawns.push_back((APawn*)Actor);
				continue;
			}
			if (AjexMissionMan* Found = Manager ? nullptr : Cast<AjexMissionMan>(Actor))
			{
				Manager = Found;
				continue;
			}
			AInWorldOrderIconBase* Icon = Player && !Order ? Cast<AInWorldOrderIconBase>(Actor) : nullptr;
			if (Icon && Icon->OwnerController == Player && (Icon->OrderFlags & AInWorldOrderIconBase::bOrderShown) && !Icon->TargetParent)
				Order = Icon;
		}
		WatchObjectives(R, Manager);
		if (Order)
			WatchOrder(R, Order);
		for (APawn* Pawn : Pawns)
			WatchPawn(R, Pawn);
	}

	void WatchSave(FStageReport& R)
	{
		const FPSPSaveData& Save = ProfileSaveDataState();
		if (Save.State == R.Seen.SaveState)
			return;
		const bool Saved = R.Seen.SaveState == SAVESTATE_Running && Save.State == SAVESTATE_Done && Save.Request.Mode == SAVEDATA_MODE_ListSave;
		R.Seen.SaveState = Save.State;
		if (!Saved)
			return;
		const char* Name = GMenuManager && GMenuManager->Options.ProfileName[0] ? GMenuManager->Options.ProfileName : "none";
		Note(R, STAGE_Save, Printed("profile %.15s saved as save %.19s", Name, Save.CurrentName));
	}

	std::string MovieName(const TCHAR* Path)
	{
		std::string Name = Path ? Path : "";
		const size_t Cut = Name.find_last_of("/:");
		return Cut == std::string::npos ? Name : Name.substr(Cut + 1);
	}

	void WriteSheet(FStageReport& R, const char* Path)
	{
		std::vector<INT> Kinds;
		std::vector<bool> Pictured;
		std::vector<uint64_t> Pictures;
		for (const FStage& S : R.Stages)
		{
			Kinds.push_back(S.Kind);
			Pictured.push_back(S.HasPicture);
			Pictures.push_back(S.Picture);
		}
		std::vector<const std::vector<uint8_t>*> Cells;
		for (size_t i : ChooseSheetCells(Kinds, Pictured, Pictures))
			Cells.push_back(&R.Smalls[R.Stages[i].Small]);
		std::vector<uint8_t> Sheet;
		INT Width = 0, Height = 0;
		DrawContactSheet(Cells, Sheet, Width, Height);
		if (PlatformWritePng(Path, Sheet.data(), Width, Height))
			printf("Contact sheet: %s (%d of %d stages)\n", Path, (int)Cells.size(), (int)R.Stages.size());
		else
			printf("Contact sheet: %s cannot be written (%s)\n", Path, strerror(errno));
	}

	void PrintLoudness(FStageReport& R, const char* Wav)
	{
		FRunSound Sound;
		if (!ReadRunSound(Wav, Sound))
		{
			printf("Stage sound: %s cannot be read\n", Wav);
			return;
		}
		std::vector<uint64_t> Starts, Lengths;
		for (const FStage& S : R.Stages)
			Starts.push_back(Starts.empty() ? S.Sample : std::max(Starts.back(), S.Sample));
		const std::vector<double> Levels = StageLoudness(Sound.Pcm, Sound.Frames, Starts, Lengths);
		for (size_t i = 0; i < R.Stages.size(); i++)
			printf("Stage sound: frame %d, %s: %s over %.2f s\n", R.Stages[i].Frame, R.Stages[i].Text.c_str(), LoudnessText(Levels[i]).c_str(),
				(double)Lengths[i] / AUDIO_OUTPUT_RATE);
	}
}

bool StageReportOn()
{
	const char* Value = PlatformGetSetting("QOR_STAGE_REPORT");
	return Value && strcmp(Value, "1") == 0;
}

void WatchStages(INT Frame)
{
	if (!StageReportOn())
		return;
	FStageReport& R = Loaded();
	R.LastFrame = Frame;
	TakePicture(R);
	if (R.MarkDue)
	{
		PlatformDisplayMarkNextFrame();
		R.MarkDue = false;
	}
	WatchLevel(R);
	WatchSave(R);
}

void NoteMovieStage(const TCHAR* Path, UBOOL Started)
{
	if (!StageReportOn())
		return;
	FStageReport& R = Loaded();
	TakePicture(R);
	Note(R, STAGE_Movie, "movie " + MovieName(Path) + (Started ? " started" : " ended"), true);
}

void HandOverStageReport()
{
	if (!StageReportOn())
		return;
	FStageReport& R = Loaded();
	TakePicture(R);
	const char* Sheet = SettingText("QOR_CONTACT_SHEET");
	std::ofstream Pictures;
	if (Sheet)
		Pictures.open(PictureFileOf(Sheet), std::ios::binary | std::ios::trunc);
	std::string Text = "qor-stages " + std::to_string(R.LastFrame) + " " + (Sheet && Pictures ? PictureFileOf(Sheet) : "-") + "\n";
	// Each picture once: the taker shares it among the stages of its frame.
	bool Written = false;
	size_t WrittenSmall = 0;
	for (const FStage& S : R.Stages)
	{
		const bool Pictured = S.HasPicture && Pictures && R.Smalls[S.Small].size() == SmallPictureBytes;
		if (Pictured && !(Written && WrittenSmall == S.Small))
			Pictures.write((const char*)R.Smalls[S.Small].data(), (std::streamsize)SmallPictureBytes);
		Written = Pictured;
		WrittenSmall = S.Small;
		Text += Printed("%d %d %d %" PRIu64 " %d %" PRIu64 " ", S.Kind, S.Frame, S.HasSample ? 1 : 0, S.Sample, Pictured ? 1 : 0, S.Picture) +
			S.Text + "\n";
	}
	setenv("QOR_STAGE_RESUME", Text.c_str(), 1);
}

void FinishStageReport()
{
	if (!StageReportOn())
		return;
	FStageReport& R = Loaded();
	TakePicture(R);
	const char* Sheet = SettingText("QOR_CONTACT_SHEET");
	// A run that ends after handing its stages over (its module switch
	// failed) reports them itself: the hand-over goes.
	if (getenv("QOR_STAGE_RESUME"))
	{
		if (Sheet)
			remove(PictureFileOf(Sheet).c_str());
		unsetenv("QOR_STAGE_RESUME");
	}
	if (Sheet)
		WriteSheet(R, Sheet);
	if (const char* Wav = SettingText("QOR_AUDIO_WAV"))
		PrintLoudness(R, Wav);
	fflush(stdout);
}

void ResetStageReport()
{
	Report() = FStageReport{};
}
