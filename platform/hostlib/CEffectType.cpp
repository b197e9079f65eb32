#include "CEffectType.h"

#include <algorithm>

CEffectType::CEffectType(OSType typeID, OSType productID, long hostTypeFlags)
    : typeID(typeID),
      productID(productID),
      plugInID(0),
      hostTypeFlags(hostTypeFlags),
      query32Answer(0),
      inputFormat(-1),
      outputFormat(-1),
      formatValue(0),
      maxInputs(0),
      maxOutputs(0),
      factory(nullptr)
{
}

CEffectType::~CEffectType() = default;

void CEffectType::SetTypeName(const char* text)
{
    name = text ? text : "";
}

void CEffectType::AssignPlugInID(OSType id)
{
    plugInID = id;
}

void CEffectType::SetQuery32Answer(long value)
{
    query32Answer = value;
}

void CEffectType::AddTypeQuery(long selector)
{
    if (std::find(queries.begin(), queries.end(), selector) == queries.end())
        queries.push_back(selector);
}

void CEffectType::SetStemFormats(long input, long output, long value)
{
    inputFormat = input;
    outputFormat = output;
    formatValue = value;
}

void CEffectType::SetChannelLimits(long inputs, long outputs)
{
    maxInputs = inputs;
    maxOutputs = outputs;
}

void CEffectType::SetProcessFactory(ProcessFactory f)
{
    factory = f;
}

OSType CEffectType::TypeID() const
{
    return typeID;
}
OSType CEffectType::ProductID() const
{
    return productID;
}
OSType CEffectType::PlugInID() const
{
    return plugInID;
}
long CEffectType::HostTypeFlags() const
{
    return hostTypeFlags;
}
const std::string& CEffectType::TypeName() const
{
    return name;
}
const std::vector<long>& CEffectType::TypeQueries() const
{
    return queries;
}
long CEffectType::InputStemFormat() const
{
    return inputFormat;
}
long CEffectType::OutputStemFormat() const
{
    return outputFormat;
}
long CEffectType::StemFormatValue() const
{
    return formatValue;
}
long CEffectType::MaxInputs() const
{
    return maxInputs;
}
long CEffectType::MaxOutputs() const
{
    return maxOutputs;
}

long CEffectType::AnswerQuery(long selector) const
{
    if (selector == 32)
        return query32Answer;
    return std::find(queries.begin(), queries.end(), selector) != queries.end() ? 1 : 0;
}

namespace {

// The host's stem formats: 0 is mono and 1 stereo; anything else gives no channels.
long ChannelsOfStem(long format)
{
    if (format == 0)
        return 1;
    if (format == 1)
        return 2;
    return 0;
}

} // namespace

long CEffectType::InstanceInputs() const
{
    return IsOffline() ? maxInputs : ChannelsOfStem(inputFormat);
}

long CEffectType::InstanceOutputs() const
{
    return IsOffline() ? maxOutputs : ChannelsOfStem(outputFormat);
}

CEffectProcess* CEffectType::NewProcess() const
{
    return factory ? factory() : nullptr;
}

CEffectTypeRTAS::CEffectTypeRTAS(OSType typeID, OSType productID, long hostTypeFlags)
    : CEffectType(typeID, productID, hostTypeFlags)
{
}

bool CEffectTypeRTAS::IsOffline() const
{
    return false;
}

CEffectTypeAS::CEffectTypeAS(OSType typeID, OSType productID, long hostTypeFlags)
    : CEffectType(typeID, productID, hostTypeFlags)
{
}

bool CEffectTypeAS::IsOffline() const
{
    return true;
}
