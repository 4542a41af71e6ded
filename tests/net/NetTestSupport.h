#pragma once
// Test peers of net/: temporary folders, child processes, a certificate
// authority made with openssl at test time, and the local SMTP server
// (tests/net/smtp_server.py on Debian's python3-aiosmtpd). Everything a test
// starts or creates is stopped and removed by the destructors.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
// Files in a folder (names only), sorted.
std::vector<std::string> ListFolder(const fs::path& folder);

// Runs a program to its end (output appended to `log`); returns its exit code.
int Run(const std::vector<std::string>& argv, const fs::path& log);

// A program running beside the test; stopped (SIGTERM, then SIGKILL) by Stop
// or the destructor. It also dies with the test process (PR_SET_PDEATHSIG).
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const fs::path& log);
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool Running();
  void Stop();

 private:
  pid_t pid_ = -1;
};

// A certificate authority and a server certificate for localhost and
// 127.0.0.1 signed by it, made with the openssl command in `folder`.
struct TestPki {
  fs::path caCert;
  fs::path serverCert;
  fs::path serverKey;
};
TestPki MakeTestPki(const fs::path& folder);

struct MimePartInfo {
  int index = 0;
  std::string type, disposition, fileName, contentId, charset;  // "-" when absent
};

struct ReceivedMail {
  fs::path folder;
  std::string mailFrom;
  std::vector<std::string> recipients;         // RCPT TO, in order
  std::string authUser;                        // empty when not logged in
  std::string raw;                             // the message as received
  std::map<std::string, std::string> headers;  // decoded by Python's e-mail parser ("subject", "to"...)
  std::vector<MimePartInfo> parts;
  std::vector<std::string> defects;  // what Python's parser found wrong
  std::string PartBytes(int index) const;
};

struct SmtpServerOptions {
  fs::path cert, key;  // TLS: STARTTLS required, or implicit with implicitTls
  bool implicitTls = false;
  std::string user, password;  // AUTH required and checked when user is set
};

class SmtpTestServer {
 public:
  // Starts the server in `workDir` and waits until it accepts connections.
  SmtpTestServer(const fs::path& workDir, const SmtpServerOptions& options = {});
  int Port() const { return port_; }
  std::vector<ReceivedMail> Messages() const;
  // Stops the server: later connections to its port are refused (a server
  // that goes down in the middle of a run). The messages stay readable.
  void Stop() { process_->Stop(); }

 private:
  fs::path out_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

}  // namespace nettest
