/* Stops the program at an exact point of its file work, as a power cut or a kill would.
 *
 * Loaded with LD_PRELOAD into the unchanged program. It counts the calls that change
 * files in the working folder: write, pwrite, ftruncate, fsync and fdatasync on a plain
 * file of that folder, and rename and unlink of a bare name. With QUELVARO_STOP_BELOW=1
 * it counts those calls in the folders below the working folder too (the copies of the
 * data), the flush of any of those folders, and mkdir and rmdir there. When the count
 * reaches QUELVARO_STOP_AT, the process sends itself SIGKILL before that call runs,
 * whichever thread makes it. QUELVARO_STOP_LOG names a file (outside the working folder)
 * that gets one line per counted call: its number, the call and the file name, relative
 * to the working folder. Nothing else changes. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long counted = 0;
static long stop_at = 0;
static int below = 0;
static int log_fd = -1;
static ssize_t (*real_write)(int, const void*, size_t);

__attribute__((constructor)) static void start(void) {
  const char* at = getenv("QUELVARO_STOP_AT");
  if (at && *at) stop_at = strtol(at, NULL, 10);
  const char* deep = getenv("QUELVARO_STOP_BELOW");
  below = deep && strcmp(deep, "1") == 0;
  real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* log = getenv("QUELVARO_STOP_LOG");
  if (log && *log) log_fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

/* `path` (absolute) relative to the working folder, "." for the folder itself, or NULL
 * when it lies outside it, or below it while only the folder itself counts. */
static const char* InFolder(const char* path, char* name, size_t size) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return NULL;
  size_t c = strlen(cwd);
  if (strncmp(path, cwd, c) != 0) return NULL;
  if (path[c] == '\0') {
    snprintf(name, size, ".");
    return name;
  }
  if (path[c] != '/' || (!below && strchr(path + c + 1, '/'))) return NULL;
  snprintf(name, size, "%s", path + c + 1);
  return name;
}

/* The name of what fd stands for, a plain file (or, with `folder`, a folder) of the
 * working folder, or NULL. */
static const char* Named(int fd, int folder, char* name, size_t size) {
  struct stat st;
  if (fd < 0 || fd == log_fd || fstat(fd, &st) != 0) return NULL;
  if (!(folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode))) return NULL;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return NULL;
  path[n] = '\0';
  return InFolder(path, name, size);
}

static const char* FolderFile(int fd, char* name, size_t size) { return Named(fd, 0, name, size); }

/* Whether fd is the working folder itself (or, with QUELVARO_STOP_BELOW, one below it). */
static const char* WorkingFolder(int fd, char* name, size_t size) {
  const char* folder = Named(fd, 1, name, size);
  if (!folder || (!below && strcmp(folder, ".") != 0)) return NULL;
  return folder;
}

/* A name given to rename, unlink, mkdir or rmdir that counts: a bare name, or with
 * QUELVARO_STOP_BELOW any name inside the working folder. */
static const char* Counted(const char* path, char* name, size_t size) {
  if (!path || !*path) return NULL;
  if (!below) return strchr(path, '/') ? NULL : path;
  if (path[0] != '/') {
    if (strstr(path, "..")) return NULL;
    snprintf(name, size, "%s", path);
    return name;
  }
  return InFolder(path, name, size);
}

static void Count(const char* call, const char* file) {
  int saved = errno;
  /* The program's threads may count at the same time (a copy beside the window's work). */
  long number = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
  if (log_fd >= 0 && real_write) {
    char line[PATH_MAX + 64];
    int n = snprintf(line, sizeof line, "%ld %s %s\n", number, call, file);
    if (n > 0) (void)real_write(log_fd, line, (size_t)n);
  }
  if (stop_at > 0 && number == stop_at) {
    kill(getpid(), SIGKILL);
    pause();
  }
  errno = saved;
}

#define REAL(name)               \
  static __typeof__(&name) real; \
  if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t count) {
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("write", name);
  return real_write(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  REAL(pwrite);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("pwrite", name);
  return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  REAL(pwrite64);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("pwrite", name);
  return real(fd, buf, count, offset);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("ftruncate", name);
  return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  REAL(ftruncate64);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("ftruncate", name);
  return real(fd, length);
}

int fsync(int fd) {
  REAL(fsync);
  char name[PATH_MAX];
  const char* synced = FolderFile(fd, name, sizeof name);
  if (!synced) synced = WorkingFolder(fd, name, sizeof name);
  if (synced) Count("fsync", synced);
  return real(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("fdatasync", name);
  return real(fd);
}

int rename(const char* from, const char* to) {
  REAL(rename);
  char name[PATH_MAX], other[PATH_MAX];
  const char* counted_to = Counted(to, name, sizeof name);
  if (Counted(from, other, sizeof other) && counted_to) Count("rename", counted_to);
  return real(from, to);
}

int unlink(const char* path) {
  REAL(unlink);
  char name[PATH_MAX];
  const char* counted_name = Counted(path, name, sizeof name);
  if (counted_name) Count("unlink", counted_name);
  return real(path);
}

int mkdir(const char* path, mode_t mode) {
  REAL(mkdir);
  char name[PATH_MAX];
  const char* counted_name = below ? Counted(path, name, sizeof name) : NULL;
  if (counted_name) Count("mkdir", counted_name);
  return real(path, mode);
}

int rmdir(const char* path) {
  REAL(rmdir);
  char name[PATH_MAX];
  const char* counted_name = below ? Counted(path, name, sizeof name) : NULL;
  if (counted_name) Count("rmdir", counted_name);
  return real(path);
}
