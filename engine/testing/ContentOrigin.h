/*
 * Builds a content origin on disk for tests: bundles are packed and written as they are added,
 * while their catalogue rows gather in memory. Publish writes the catalogue out, so it has to
 * follow the last Add call, and again after later ones. Names in labels, assets and scenes are not
 * checked against the bundles.
 */
#pragma once
// For tests: a content origin folder made from bundles given as files (content path -> text),
// with the catalogue that names them, served as file:// or by a LoopbackServer.

#include "engine/content/ContentCatalog.h"
#include "engine/platform/Digest.h"
#include "engine/platform/GzipStream.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Engine
{

class ContentOrigin
{
public:
    using Files = std::map<std::string, std::string>;

    explicit ContentOrigin(std::filesystem::path folder) : folder_(std::move(folder))
    {
        std::filesystem::create_directories(folder_ / "bundles");
    }

    // A bundle is a JSON object with the texts under "files", gzipped. The texts must be valid
    // UTF-8, or dump throws.
    static Bytes Pack(const Files& files)
    {
        std::string text = nlohmann::json{{"files", files}}.dump();
        return GzipCompress(Bytes(text.begin(), text.end()));
    }

    void AddBundle(const std::string& name, const Files& files, std::vector<std::string> deps = {})
    {
        Bytes bytes = Pack(files);
        Write("bundles/" + name + ".bundle", bytes);
        // Size and digest describe the compressed bytes, exactly as written to disk. Adding the
        // same name again replaces both file and row.
        catalog_["bundles"][name] = {{"file", "bundles/" + name + ".bundle"},
                                     {"size", bytes.size()},
                                     {"sha256", ToHex(Sha256(bytes))},
                                     {"dependencies", deps}};
    }
    void AddLabel(const std::string& label, std::vector<std::string> bundles)
    {
        catalog_["labels"][label] = bundles;
    }
    void AddAsset(const std::string& key, const std::string& bundle, const std::string& file)
    {
        catalog_["assets"][key] = {{"bundle", bundle}, {"file", file}};
    }
    void AddScene(const std::string& address, const std::string& bundle, const std::string& file)
    {
        catalog_["scenes"][address] = {{"bundle", bundle}, {"file", file}};
    }
    // Overwrites a bundle's file (after its catalogue row was made): a corrupted origin.
    void Write(const std::string& relative, const Bytes& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // on return. The target's folder must already exist.
        std::ofstream(folder_ / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Relative to the origin folder.
    Bytes Read(const std::string& relative) const
    {
        // A file that cannot be opened reads as empty.
        std::ifstream in(folder_ / relative, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Publish()
    {
        // The other sections appear only once something was added to them.
        if (!catalog_.contains("labels")) catalog_["labels"] = nlohmann::json::object();
        std::ofstream(folder_ / "catalog.json") << catalog_.dump(2);
    }
    // Needs an absolute folder; the first part of a relative one would be taken for the URL's
    // host.
    std::string FileUrl() const { return "file://" + (folder_ / "catalog.json").string(); }
    const std::filesystem::path& folder() const { return folder_; }
    // The packed size from the catalogue, unchanged by a later Write. The bundle must have been
    // added, since a const lookup does not create missing keys.
    std::uint64_t Size(const std::string& bundle) const
    {
        return catalog_["bundles"][bundle]["size"].get<std::uint64_t>();
    }

private:
    std::filesystem::path folder_;
    nlohmann::json catalog_ = nlohmann::json::object();
};

} // namespace Engine
