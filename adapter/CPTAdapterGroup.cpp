/*
 * Presents the plug-in to the host as a process group. The constructor creates one
 * description-only effect and sets the identity and group queries. BuildEffectTypes then asks that
 * same effect about its flags and channel configurations and registers up to three types: mono
 * real-time, stereo real-time and offline. Each type carries the factory that makes its processes,
 * so no audio is handled here. The types are derived from descriptionEffect, so it has to exist
 * before they are built.
 */
#include "CPTAdapterGroup.h"

#include "CPTAdapterProcessAS.h"
#include "CPTAdapterProcessRTAS.h"
#include "DynamicRangeMeter.h"

#include <CEffectType.h>
#include <HostLibrary.h>

#include <memory>

namespace {

// Effect type-flag bits and the host bits they become; other bits are dropped.
const long kTypeFlagMap[][2] = {{0x001, 0x001}, {0x002, 0x002}, {0x004, 0x004}, {0x008, 0x010},
                                {0x010, 0x020}, {0x020, 0x008}, {0x040, 0x040}, {0x080, 0x080},
                                {0x100, 0x100}, {0x200, 0x200}, {0x400, 0x800}};

} // namespace

// Bits are moved one by one because several change places: 0x408 holds 0x008 and 0x400, which
// become 0x010 and 0x800, so the answer is 0x810.
long TranslateTypeFlags(int32_t effectFlags)
{
    long hostFlags = 0;
    for (const auto& bit : kTypeFlagMap)
        if (effectFlags & bit[0])
            hostFlags |= bit[1];
    return hostFlags;
}

CEffectGroup* MakeAdapterGroup()
{
    return new CPTAdapterGroup;
}

CPTAdapterGroup::CPTAdapterGroup()
{
    descriptionEffect.reset(createEffect(kHostKindDescription, kLayoutUnset));
    SetManufacturer(kAdapterManufacturerName, kAdapterManufacturerCode);
    SetProduct(kAdapterProductName, kAdapterProductNumber);
    AddGroupQuery(14);
    AddGroupQuery(55);
    AddGroupQuery(25);
    // A null destination asks just for the size of the layout, so this query is added when the
    // effect has a one-place PgTL layout of its own.
    if (descriptionEffect->getPageLayout(kPageTablePgTL, 1, nullptr) > 0)
        AddGroupQuery(44);
}

CPTAdapterGroup::~CPTAdapterGroup()
{
    descriptionEffect.reset();
    pageTableText.reset();
    layoutEntries.reset();
}

void CPTAdapterGroup::SetUpGroup()
{
    CEffectGroup::SetUpGroup();
    AddViewFactory(kAdapterViewTypeName, MakeAdapterViewForLibrary);
}

void CPTAdapterGroup::BuildEffectTypes()
{
    KSEffect& effect = *descriptionEffect;
    long hostFlags = TranslateTypeFlags(effect.getTypeFlags());

    // Steps shared by both real-time types.
    auto describeRealtime = [&](CEffectType& type) {
        type.SetTypeName(kAdapterProductName);
        type.AssignPlugInID(kAdapterProductCode);
        type.SetQuery32Answer(6);
        if (!(effect.getOptionFlags() & kOptionNoMasterBypass))
            type.AddTypeQuery(8);
        if (effect.getOptionFlags() & kOptionSideChain)
            type.AddTypeQuery(5);
        type.AddTypeQuery(48);
        if (effect.countClipIndicators() > 0)
            type.AddTypeQuery(39);
    };

    if (effect.acceptsChannelConfig(1, 1)) {
        std::unique_ptr<CEffectType> mono(new CEffectTypeRTAS(kTypeRealtimeMono, kAdapterProductCode, hostFlags));
        describeRealtime(*mono);
        if (effect.getOptionFlags() & kOptionMonoExtraSelector)
            mono->AddTypeQuery(30);
        mono->SetStemFormats(0, 0, 0);
        mono->SetProcessFactory(MakeRTASProcessMono);
        // Until release hands the type over, the unique_ptr frees it if one of the steps above
        // throws.
        RegisterEffectType(mono.release());
    }

    if (!(effect.getOptionFlags() & kOptionNoStereoRealtime) && effect.acceptsChannelConfig(2, 2)) {
        std::unique_ptr<CEffectType> stereo(new CEffectTypeRTAS(kTypeRealtimeStereo, kAdapterProductCode, hostFlags));
        describeRealtime(*stereo);
        stereo->SetStemFormats(1, 1, 0);
        stereo->SetProcessFactory(MakeRTASProcessStereo);
        RegisterEffectType(stereo.release());
    }

    // The real-time types are already registered at this point, so returning leaves out the
    // offline type alone.
    if (effect.getOptionFlags() & kOptionNoOffline)
        return;
    long maxInputs = 0, maxOutputs = 0;
    // The two maxima are found independently: an effect that accepts 1 in, 4 out and 2 in, 2 out
    // gets limits of 2 and 4, even if it refuses that pair. If no pair is accepted, both stay 0
    // and no offline type is made.
    for (int32_t inputs = 1; inputs <= 8; ++inputs) {
        for (int32_t outputs = 1; outputs <= 8; ++outputs) {
            if (effect.acceptsChannelConfig(inputs, outputs)) {
                maxInputs = inputs > maxInputs ? inputs : maxInputs;
                maxOutputs = outputs > maxOutputs ? outputs : maxOutputs;
            }
        }
    }
    if (maxInputs == 0 || maxOutputs == 0)
        return;
    std::unique_ptr<CEffectType> offline(new CEffectTypeAS(kTypeOffline, kAdapterProductCode, hostFlags));
    offline->SetTypeName(kAdapterProductName);
    offline->SetQuery32Answer(6);
    if (!(effect.getOptionFlags() & kOptionNoMasterBypass))
        offline->AddTypeQuery(8);
    if (effect.getOptionFlags() & kOptionSideChain)
        offline->AddTypeQuery(5);
    offline->AddTypeQuery(7);
    offline->AddTypeQuery(61);
    offline->SetChannelLimits(maxInputs, maxOutputs);
    offline->SetProcessFactory(MakeASProcess);
    RegisterEffectType(offline.release());
}
