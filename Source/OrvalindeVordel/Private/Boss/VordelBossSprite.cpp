#include "Boss/VordelBossSprite.h"

#include "Boss/VordelBoss.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelBossSprite)

bool UVordelBossSprite::GetAxeLine(FVector& OutAxeTip, FVector& OutHand) const
{
    if (!bShown)
    {
        return false;
    }
    OutAxeTip = GetComponentLocation();
    OutHand = GetComponentLocation();
    return true;
}

bool AVordelBoss::GetSpritePose(FVordelBossSpritePose& OutPose, bool bWholeRow) const
{
    const EBossState State = GetState();
    if (State != EBossState::Windup && State != EBossState::Active && State != EBossState::Recovery)
    {
        return false;
    }
    const FAttackTiming& Row = CurrentAttack;
    const bool bHeld = Row.RowKind == EAttackKind::ShellShield || Row.RowKind == EAttackKind::Hazard;
    const float StateSeconds = GetStateSeconds();
    float End = bHeld ? Row.WindupSeconds : RowLength;
    float T = 0.f;
    if (bHeld)
    {
        T = State == EBossState::Windup
                ? std::min(RowClock, Row.WindupSeconds)
                : (State == EBossState::Active ? Row.WindupSeconds : Row.WindupSeconds + StateSeconds);
    }
    else
    {
        T = State == EBossState::Recovery ? End + StateSeconds : std::min(RowClock, End);
    }
    OutPose = FVordelBossSpritePose();
    OutPose.AttackID = Row.AttackID;
    float Base = 0.f;
    int32 FirstHit = 0;
    int32 HitCount = Num(Row.Hits);
    End += Row.RecoverySeconds;
    if (!bWholeRow && !Row.SequenceSteps.empty())
    {
        size_t Part = 0;
        for (size_t I = 0; I < Row.SequenceSteps.size(); ++I)
        {
            if (Row.SequenceSteps[I].StartSeconds <= T)
            {
                Part = I;
            }
        }
        const FAttackSequenceStep& Step = Row.SequenceSteps[Part];
        OutPose.AttackID = Step.AttackID;
        Base = Step.StartSeconds;
        if (Part + 1 < Row.SequenceSteps.size())
        {
            End = Row.SequenceSteps[Part + 1].StartSeconds;
        }
        FirstHit = std::clamp(Step.FirstHitIndex, 0, Num(Row.Hits));
        HitCount = std::clamp(Step.NumHits, 0, Num(Row.Hits) - FirstHit);
    }
    OutPose.Seconds = T - Base;
    OutPose.Length = End - Base > 0.0001f ? End - Base : 0.0001f;
    if (bHeld)
    {
        OutPose.HitTimes = {Row.WindupSeconds};
        OutPose.Open = State == EBossState::Windup
                           ? std::clamp(RowClock / std::max(Row.WindupSeconds, 0.0001f), 0.f, 1.f)
                           : (bShieldUp || State == EBossState::Active ? 1.f : 0.f);
        OutPose.bOverhead = Row.RowKind == EAttackKind::Hazard;
        return true;
    }
    for (int32 I = FirstHit; I < FirstHit + HitCount; ++I)
    {
        const FAttackHit& Hit = Row.Hits[static_cast<size_t>(I)];
        if (Hit.HitMotion != EAttackMotion::None && !Hit.Feint)
        {
            OutPose.HitTimes.push_back(Hit.TimeSeconds - Base);
        }
    }
    if (Row.ReflectionLeadSeconds > 0.f && !Row.Hits.empty() && Base <= 0.f)
    {
        OutPose.TelegraphStart = Row.Hits[0].TimeSeconds - Row.Hits[0].TelegraphSeconds;
    }
    if (State == EBossState::Recovery)
    {
        return true;
    }
    for (size_t I = 0; I < Row.Hits.size(); ++I)
    {
        const FAttackHit& Hit = Row.Hits[I];
        const bool bFired = I < HitSlots.size() && HitSlots[I].bFired;
        const float Telegraph = Hit.TimeSeconds - Hit.TelegraphSeconds;
        if (I < HitSlots.size() && !bFired && Telegraph <= RowClock &&
            Hit.HitFollow == EAttackFollow::Umbrella)
        {
            OutPose.Open =
                std::clamp((RowClock - Telegraph) / std::max(Hit.TelegraphSeconds, 0.0001f), 0.f, 1.f);
            OutPose.bOverhead = Hit.HitMotion == EAttackMotion::Overhead;
            break;
        }
    }
    return true;
}
