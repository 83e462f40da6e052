#include "ui/element/TimeMode.h"
#include "ui/timeline/Symbol.h"

namespace
{
	class FNoTimeChange final : public OrvelTimeMode
	{
	public:
		constexpr FNoTimeChange() = default;
		void PlayingChanged(OrvelSymbol*, bool) const override {}
		void TimeSet(OrvelSymbol*, DWORD) const override {}
		void Advance(OrvelSymbol*, DWORD, DWORD) const override {}
		void AdvanceOwn(DWORD&, BYTE&, OrvelSymbol*, DWORD, DWORD) const override {}
		bool PlayFlag() const override { return false; }
		INT GetKind() const override { return ORVEL_TIME_NO_CHANGE; }
	};

	class FIndependentTime final : public OrvelTimeMode
	{
	public:
		constexpr FIndependentTime() = default;
		void PlayingChanged(OrvelSymbol*, bool) const override {}
		void TimeSet(OrvelSymbol*, DWORD) const override {}
		void Advance(OrvelSymbol* Symbol, DWORD, DWORD Step) const override { Symbol->Update(Step); }
		void AdvanceOwn(DWORD& OwnTime, BYTE& OwnPlaying, OrvelSymbol* Symbol, DWORD, DWORD Step) const override
		{
			Symbol->Flags = (BYTE)(OwnPlaying ? Symbol->Flags | OrvelSymbol::FLAG_PLAYING : Symbol->Flags & ~OrvelSymbol::FLAG_PLAYING);
			Symbol->SetTime(OwnTime, false);
			Symbol->Update(Step);
			OwnTime = Symbol->Time;
			OwnPlaying = Symbol->IsPlaying() ? 1 : 0;
		}
		bool PlayFlag() const override { return true; }
		INT GetKind() const override { return ORVEL_TIME_INDEPENDENT; }
	};

	class FSynchronizedTime final : public OrvelTimeMode
	{
	public:
		constexpr FSynchronizedTime() = default;
		void PlayingChanged(OrvelSymbol* Symbol, bool Playing) const override { Symbol->SetPlaying(Playing); }
		void TimeSet(OrvelSymbol* Symbol, DWORD Time) const override { Symbol->SetTime(Time, true); }
		void Advance(OrvelSymbol* Symbol, DWORD Time, DWORD) const override { Symbol->SetTime(Time, true); }
		void AdvanceOwn(DWORD& OwnTime, BYTE& OwnPlaying, OrvelSymbol* Symbol, DWORD Time, DWORD) const override
		{
			Symbol->SetPlaying(OwnPlaying != 0);
			Symbol->SetTime(Time, true);
			OwnTime = Time;
		}
		bool PlayFlag() const override { return false; }
		INT GetKind() const override { return ORVEL_TIME_SYNCHRONIZED; }
	};

	constexpr FNoTimeChange NoTimeChange;
	constexpr FIndependentTime IndependentTime;
	constexpr FSynchronizedTime SynchronizedTime;
}

const OrvelTimeMode* OrvelTimeModes::Get(INT Mode)
{
	switch (Mode)
	{
	case ORVEL_TIME_NO_CHANGE: return &NoTimeChange;
	case ORVEL_TIME_INDEPENDENT: return &IndependentTime;
	case ORVEL_TIME_SYNCHRONIZED: return &SynchronizedTime;
	default: return nullptr;
	}
}
