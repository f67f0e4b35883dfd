/*
 * Runs the three independent checkers the model tests rely on and turns their results into report
 * structs. admesh and a node glTF validator run as shell commands whose combined stdout and stderr
 * is captured. lib3mf runs in-process to read a 3MF file back. Each report starts out failed and
 * is marked read or passed only when its whole check succeeds, so an early return leaves Read or
 * Passed false.
 */
#include "ModelCheckers.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include <Model/COM/NMR_DLLInterfaces.h>

namespace {

// Wraps a path in single quotes for the shell and writes each embedded quote as '\'' so it cannot
// end the quoting. For example, it's becomes 'it'\''s'.
std::string Quoted(const std::string& path)
{
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reads the command's whole output through popen. status receives pclose's result, or -1 when the
// pipe could not be opened, in which case the output is empty.
std::string Capture(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// The first number after the label on its line ("Edges fixed           :     0").
int Field(const std::string& text, const std::string& label)
{
    // A missing label gives -1, and that also makes TAdmeshReport::Clean false.
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return -1;
    const size_t colon = text.find(':', at);
    // atoi skips the spaces after the colon and stops at the first non-digit, so "Edges fixed   :
    // 0" gives 0.
    return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
}

// This deleter releases each lib3mf handle when its THandle leaves scope, including on the early
// returns in Read3mf.
struct TRelease
{
    void operator()(void* handle) const { NMR::lib3mf_release(static_cast<NMR::PLib3MFBase*>(handle)); }
};
using THandle = std::unique_ptr<void, TRelease>;

} // namespace

TAdmeshReport RunAdmesh(const std::string& stlPath)
{
    int status = 0;
    const std::string out = Capture("admesh " + Quoted(stlPath) + " 2>&1", status);
    TAdmeshReport report;
    // Read needs both a zero exit status and admesh's results banner in the output.
    report.Read = status == 0 && out.find("Results produced by ADMesh") != std::string::npos;
    report.Facets = Field(out, "Number of facets");
    report.Parts = Field(out, "Number of parts");
    report.DisconnectedFacets = Field(out, "Total disconnected facets");
    report.DegenerateFacets = Field(out, "Degenerate facets");
    report.EdgesFixed = Field(out, "Edges fixed");
    report.FacetsRemoved = Field(out, "Facets removed");
    report.FacetsAdded = Field(out, "Facets added");
    report.FacetsReversed = Field(out, "Facets reversed");
    report.BackwardsEdges = Field(out, "Backwards edges");
    return report;
}

TGltfReport ValidateGlb(const std::string& glbPath)
{
    int status = 0;
    const std::string script = std::string(TOLMO_SOURCE_DIR) + "/tests/model3d/validate_gltf.js";
    TGltfReport report;
    report.Output = Capture("node " + Quoted(script) + " " + Quoted(glbPath) + " 2>&1", status);
    // rfind at position 0 tests that the output starts with "errors 0 ". The trailing space ends
    // the count, so the error count must be exactly zero.
    report.Passed = status == 0 && report.Output.rfind("errors 0 ", 0) == 0;
    return report;
}

T3mfReport Read3mf(const std::string& path)
{
    using namespace NMR;
    T3mfReport report;
    PLib3MFModel* rawModel = nullptr;
    // Each failing lib3mf call returns the report as it stands, with Read still false.
    if (lib3mf_createmodel(&rawModel) != LIB3MF_OK)
        return report;
    THandle model(rawModel);
    PLib3MFModelReader* rawReader = nullptr;
    if (lib3mf_model_queryreader(rawModel, "3mf", &rawReader) != LIB3MF_OK)
        return report;
    THandle reader(rawReader);
    if (lib3mf_reader_readfromfileutf8(rawReader, path.c_str()) != LIB3MF_OK)
        return report;
    PLib3MFModelResourceIterator* rawIterator = nullptr;
    if (lib3mf_model_getmeshobjects(rawModel, &rawIterator) != LIB3MF_OK)
        return report;
    THandle iterator(rawIterator);
    BOOL more = false;
    while (lib3mf_resourceiterator_movenext(rawIterator, &more) == LIB3MF_OK && more)
    {
        PLib3MFModelResource* rawMesh = nullptr;
        if (lib3mf_resourceiterator_getcurrent(rawIterator, &rawMesh) != LIB3MF_OK)
            return report;
        THandle mesh(rawMesh);
        ++report.Objects;
        DWORD triangles = 0;
        lib3mf_meshobject_gettrianglecount(rawMesh, &triangles);
        report.Triangles += triangles;
        PLib3MFPropertyHandler* rawProperties = nullptr;
        if (lib3mf_meshobject_createpropertyhandler(rawMesh, &rawProperties) != LIB3MF_OK)
            return report;
        THandle properties(rawProperties);
        for (DWORD t = 0; t < triangles; ++t)
        {
            DWORD group = 0;
            DWORD index = 0;
            if (lib3mf_propertyhandler_getbasematerial(rawProperties, t, &group, &index) != LIB3MF_OK)
                return report;
            PLib3MFModelBaseMaterial* rawGroup = nullptr;
            if (lib3mf_model_getbasematerialbyid(rawModel, group, &rawGroup) != LIB3MF_OK)
                return report;
            // The base material group is looked up and released again for each triangle.
            THandle materials(rawGroup);
            BYTE r = 0, g = 0, b = 0, a = 0;
            lib3mf_basematerial_getdisplaycolor(rawGroup, index, &r, &g, &b, &a);
            // Packs the display colour as 0xRRGGBB and drops alpha; for example, r 255, g 128, b 0
            // gives 0xFF8000.
            report.TriangleColours.push_back(unsigned(r) << 16 | unsigned(g) << 8 | b);
        }
    }
    // This is reached only when every object and triangle was read. Objects and Triangles counted
    // before an early return stay in the report, but Read stays false.
    report.Read = true;
    return report;
}
