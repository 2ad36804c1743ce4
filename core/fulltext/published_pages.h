#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "core/files/text_file.h"

namespace tolvane {

// Which local pages a build may publish the text of: only those a visitor of the site could
// open. The index is put beside the site for anyone to download, so a page the web server would
// not hand out (outside the site's folder, closed to other users, closed by an .htaccess file)
// must not reach it through the index either.
class PublishedPages {
  public:
    // `site_folder`: the folder the site's visitors see, which need not exist (nothing is
    // published then).
    explicit PublishedPages(const std::string& site_folder);

    // The site folder's real path, ending with a separator; "" when it does not exist.
    const std::string& SiteFolder() const { return site_folder_; }

    // Why the page at `real_path` (a real path, as LocalPagePath gives it) is left out, or
    // nothing when it is published:
    //   it lies outside the site folder "<site>"
    //   no other user may read it                  (the page lacks the others' read right, or a
    //                                               folder on its way their search right)
    //   an .htaccess file closes "<folder>"         ("Deny from all", "Require all denied")
    std::optional<std::string> WhyLeftOut(const std::string& real_path);

  private:
    bool ClosedByHtaccess(const std::string& folder);

    std::string shown_site_folder_;  // as given, for the messages
    std::string site_folder_;
    std::unordered_map<std::string, bool> closed_folders_;  // folder -> its .htaccess closes it
};

// The device and inode of the file at `path` (links followed), to check later that a reader
// opens the file that was looked at; nothing when it cannot be looked at.
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

}  // namespace tolvane
