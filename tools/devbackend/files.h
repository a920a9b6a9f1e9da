// Files the front serves: demo pictures (JPEG) and archived documents (PDF),
// and the rules for object names in the buckets.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devbackend {

// The buckets that take uploads through a presigned link.
bool isUploadBucket(std::string_view bucket);
// An object name that stays inside its bucket folder: not empty, at most 200
// bytes, without "/", "\", "..", or control characters.
bool isObjectName(std::string_view name);
// Percent-encodes everything but unreserved characters (RFC 3986).
std::string percentEncode(std::string_view s);

// A small picture whose colours follow from `seed`.
bool writeJpeg(const std::filesystem::path& path, int width, int height, std::string_view seed);
// A one-page PDF that names the application.
bool writePdf(const std::filesystem::path& path, std::string_view sn);
// Writes every (bucket, name) below `dataDir` ("file" holds the PDFs); skips
// what exists. Yields how many could not be written.
int writeDemoFiles(const std::filesystem::path& dataDir,
                   const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace devbackend
