// What the boss says and sounds: her cues, the row's event cues, their sounds, and her spoken lines.
#include "Boss/VordelBoss.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBossShared.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

using namespace VordelBoss;

// ---------------------------------------------------------------------------------------------------
// Cues and lines

bool AVordelBoss::EmitCue(FName CueTag)
{
    // The serial is taken before the broadcast, because a listener may start another attack;
    // RowEnded then compares against the row that was current when the cue went out.
    const int32 Serial = AttackCount;
    if (!CueTag.IsNone())
    {
        EmittedCues.push_back(CueTag);
        UE_LOG(LogVordel, Verbose, "%s cue %s (%s)", GetName().c_str(), *CueTag,
               CurrentAttack.AttackID.c_str());
        OnCue.Broadcast(this, CueTag, CurrentAttack);
    }
    return RowEnded(Serial);
}

bool AVordelBoss::EmitCueString(const std::string& Cue)
{
    // An empty string emits nothing but still tells the caller whether the row has ended.
    return Cue.empty() ? RowEnded(AttackCount) : EmitCue(FName(Cue));
}

// The location holds only while the broadcast runs, so a listener such as PlayCueSound must read
// it within that call.
void AVordelBoss::EmitCueAt(const std::string& Cue, const FVector& Location)
{
    CueLocation = Location;
    bUseCueLocation = true;
    EmitCueString(Cue);
    bUseCueLocation = false;
}

bool AVordelBoss::EmitEventCue(const std::string& EventName)
{
    for (const auto& [Event, Cue] : CurrentAttack.EventCues)
    {
        if (Same(Event, EventName))
        {
            // Cue refers into CurrentAttack, which a listener may replace, so the tag is copied
            // and the loop is left at once.
            const std::string Tag = Cue;
            return EmitCueString(Tag);
        }
    }
    return RowEnded(AttackCount);
}

void AVordelBoss::EmitNamedCue(const std::string& CueName)
{
    if (UVordelAttackData* Data = UVordelAttackData::Get(this))
    {
        EmitCue(Data->GetCueTag(CueName));
    }
}

void AVordelBoss::PlayCueSound(AVordelBoss* Boss, FName CueTag, const FAttackTiming& Attack)
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Data || !Audio)
    {
        return;
    }
    const FName Sound = Data->GetCueAudio(CueTag);
    if (!Sound.IsNone())
    {
        Audio->PlayCueAt(this, Sound, bUseCueLocation ? CueLocation : GetActorLocation());
    }
}

void AVordelBoss::Speak(FName LineId, bool bForce)
{
    if (LineId.IsNone())
    {
        return;
    }
    // The line is recorded before the mute checks, so SpokenLines also holds lines that were never
    // heard.
    SpokenLines.push_back(LineId);
    if (!bSpeaks || bHarmless)
    {
        return;
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        Dialogue->Say(this, LineId, bForce);
    }
}

// Two separate thresholds keep the line from repeating while health wavers. With PlayerLowFraction
// at 0.25 it is said at a share of 0.25 or less and armed again only at 0.6, the larger of 0.5 and
// 0.6.
void AVordelBoss::CheckPlayerLow(AVordelPlayerCharacter* Player)
{
    const UGhostHealthComponent* PlayerHealth = Player ? Player->Health.Get() : nullptr;
    if (bHarmless || GetState() == EBossState::Dead || !PlayerHealth || PlayerHealth->MaxHP <= 0.f ||
        PlayerHealth->IsDown())
    {
        return;
    }
    // Both kinds of health count towards the share; MaxHP was checked above zero before this
    // division.
    const float Share = (PlayerHealth->SecureHP + PlayerHealth->GhostHP) / PlayerHealth->MaxHP;
    if (bPlayerLowSaid)
    {
        // Said once per fall below the line; only a good recovery arms it again.
        if (Share >= FMath::Max(2.f * PlayerLowFraction, 0.6f))
        {
            bPlayerLowSaid = false;
        }
    }
    else if (Share <= PlayerLowFraction)
    {
        bPlayerLowSaid = true;
        Speak("Boss.PlayerLow", false);
    }
}
