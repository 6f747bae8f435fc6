#include "cups/cups_config.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

CupsLayout::CupsLayout(const std::string& directory)
    : root(directory),
      socket(directory + "/cups.sock"),
      cupsdConf(directory + "/cupsd.conf"),
      cupsFilesConf(directory + "/cups-files.conf"),
      ppd(directory + "/pass-through.ppd"),
      deviceFile(directory + "/printed"),
      errorLog(directory + "/log/error_log"),
      pageLog(directory + "/log/page_log"),
      daemonOutput(directory + "/log/cupsd.out") {}

namespace {

// Only the scheduler's own socket: a test never reaches, or is reached from, the network.
// Job failures abort the job instead of stopping the queue, so that a wait sees them at once.
// The page log names each job that ran to its end, which the job list cannot tell apart from
// one that was cancelled or aborted.
std::string CupsdConf(const CupsLayout& layout) {
  return "Listen " + layout.socket + "\n" +
         "Browsing No\n"
         "BrowseLocalProtocols none\n"
         "WebInterface No\n"
         "DefaultAuthType None\n"
         "LogLevel warn\n"
         "MaxLogSize 0\n"
         "PageLogFormat %j %P\n"
         "ErrorPolicy abort-job\n"
         "<Policy default>\n"
         "  JobPrivateAccess default\n"
         "  JobPrivateValues default\n"
         "  SubscriptionPrivateAccess default\n"
         "  SubscriptionPrivateValues default\n"
         "  <Limit All>\n"
         "    Order deny,allow\n"
         "  </Limit>\n"
         "</Policy>\n";
}

// No User or Group: run as root, cupsd runs filters as lp, which must be able to walk to the
// spool; run as anyone else, it runs them as that user.
std::string CupsFilesConf(const CupsLayout& layout) {
  const std::string& root = layout.root;
  return "ServerRoot " + root + "\n" + "RequestRoot " + root + "/spool\n" + "TempDir " + root +
         "/spool/tmp\n" + "CacheDir " + root + "/cache\n" + "StateDir " + root + "/state\n" +
         "ServerBin /usr/lib/cups\n"
         "DataDir /usr/share/cups\n"
         "ErrorLog " +
         layout.errorLog + "\n" + "AccessLog " + root + "/log/access_log\n" + "PageLog " + layout.pageLog +
         "\n" + "Printcap " + root + "/printcap\n" + "FileDevice Yes\n";
}

// gziptoany passes data that is not gzip-compressed through unchanged, so the device file gets
// exactly the bytes of the job. Raw jobs need a filter too: a raw queue never writes to a file:
// device. PostScript is what a Windows program's pages come as from wine's printer driver.
const char kPassThroughPpd[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"KVTEST.PPD\"\n"
    "*Manufacturer: \"Test\"\n"
    "*Product: \"(Pass-through)\"\n"
    "*ModelName: \"Pass-through\"\n"
    "*ShortNickName: \"Pass-through\"\n"
    "*NickName: \"Pass-through\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*ColorDevice: False\n"
    "*cupsFilter: \"text/plain 0 gziptoany\"\n"
    "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n"
    "*cupsFilter: \"application/postscript 0 gziptoany\"\n"
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: Letter\n"
    "*PageSize Letter: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter: \"612 792\"\n";

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) throw std::runtime_error("could not write " + path);
}

void MakeDirectory(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) != 0) throw std::system_error(errno, std::generic_category(), path);
  if (chmod(path.c_str(), mode) != 0) throw std::system_error(errno, std::generic_category(), path);
}

}  // namespace

void WriteCupsConfiguration(const CupsLayout& layout) {
  // Walkable by the filter user; cupsd tightens the spool itself.
  if (chmod(layout.root.c_str(), 0755) != 0) {
    throw std::system_error(errno, std::generic_category(), layout.root);
  }
  for (const char* part : {"/spool", "/cache", "/state", "/log"}) {
    MakeDirectory(layout.root + part, 0755);
  }
  MakeDirectory(layout.root + "/spool/tmp", 01777);
  WriteFile(layout.cupsdConf, CupsdConf(layout));
  WriteFile(layout.cupsFilesConf, CupsFilesConf(layout));
  WriteFile(layout.ppd, kPassThroughPpd);
}
