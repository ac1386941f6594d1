"""Settings of a network: a Django project that one machine serves on its local network."""

import fcntl
import os
from pathlib import Path
from urllib.parse import unquote, urlsplit

import django
from django.core.management.utils import get_random_secret_key

PACKAGE_DIR = Path(__file__).resolve().parent
PACKAGE = PACKAGE_DIR.name
BASE_DIR = PACKAGE_DIR.parent

# The files offered to everybody on the network
RESOURCES_DIR = PACKAGE_DIR / "ressources"


def secret_key(path):
    """The key in the file, created at the first start; processes that start at once share it."""
    descriptor = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW, 0o600)
    with os.fdopen(descriptor, "r+") as file:
        fcntl.flock(file, fcntl.LOCK_EX)
        key = file.read()
        if not key:
            key = get_random_secret_key()
            file.write(key)
        return key


def for_owner_alone(path):
    """The path of a file that other users of the machine may not read; created if missing."""
    try:
        os.close(os.open(path, os.O_RDONLY | os.O_CREAT, 0o600))
        for file in BASE_DIR.glob(f"{path.name}*"):  # SQLite's journals, too
            file.chmod(0o600)
    except OSError:
        pass  # whoever opens it will say what is wrong
    return path


def database(url):
    """The database at postgresql://user:password@host:port/name, where all but the name may
    be missing; a file of the project if there is no URL."""
    if not url:
        return {"ENGINE": "django.db.backends.sqlite3",
                "NAME": for_owner_alone(BASE_DIR / "db.sqlite3")}
    parts = urlsplit(url)
    return {"ENGINE": f"django.db.backends.{parts.scheme}", "NAME": unquote(parts.path[1:]),
            "USER": unquote(parts.username or ""), "PASSWORD": unquote(parts.password or ""),
            "HOST": parts.hostname or "", "PORT": parts.port or "",
            "CONN_MAX_AGE": 60}  # opening one for each request would cost more than the request


def machine_time_zone():
    """The name of this machine's time zone; that of France if it does not tell."""
    file = os.path.realpath("/etc/localtime")
    zone = file.partition("/zoneinfo/")[2]
    return zone if zone and os.path.isfile(file) else "Europe/Paris"


SECRET_KEY = secret_key(BASE_DIR / "secret_key")
DEBUG = False

# The machine's address on the network may change at any time, and no page, link or mail
# contains the host name of a request.
ALLOWED_HOSTS = ["*"]

# A local network has no certificates, so everything is plain HTTP: no HSTS (W004), no redirection
# to HTTPS (W008), no cookies for HTTPS only (W012, W016).
SILENCED_SYSTEM_CHECKS = ["security.W004", "security.W008", "security.W012", "security.W016"]

# Networks of one machine share its address, so each has cookies of its own.
_ascii_name = PACKAGE.encode("ascii", "ignore").decode()
SESSION_COOKIE_NAME = f"session_{_ascii_name}"
CSRF_COOKIE_NAME = f"csrf_{_ascii_name}"

INSTALLED_APPS = [
    f"{PACKAGE}.hubs",  # first, for its runserver
    "django.contrib.admin",
    "django.contrib.auth",
    "django.contrib.contenttypes",
    "django.contrib.sessions",
    "django.contrib.messages",
    "django.contrib.staticfiles",
]

MIDDLEWARE = [
    f"{PACKAGE}.hubs.middleware.visitors_own_address",
    f"{PACKAGE}.hubs.visitors.counted",
    f"{PACKAGE}.hubs.middleware.log_ins_queued",
    f"{PACKAGE}.hubs.middleware.searches_queued",
    f"{PACKAGE}.hubs.middleware.no_body_for_head",
    f"{PACKAGE}.hubs.middleware.own_content_only",
    "django.middleware.security.SecurityMiddleware",
    "django.contrib.sessions.middleware.SessionMiddleware",
    "django.middleware.common.CommonMiddleware",
    "django.contrib.auth.middleware.AuthenticationMiddleware",
    f"{PACKAGE}.hubs.middleware.BodiesBounded",
    "django.middleware.csrf.CsrfViewMiddleware",
    "django.contrib.messages.middleware.MessageMiddleware",
    "django.middleware.clickjacking.XFrameOptionsMiddleware",
]

CSRF_FAILURE_VIEW = f"{PACKAGE}.hubs.refusals.form_refused"

# The largest body that a visitor may send, in bytes, unless the view allows more: a form
BODY_LIMIT = 100_000

ROOT_URLCONF = f"{PACKAGE}.urls"
WSGI_APPLICATION = f"{PACKAGE}.wsgi.application"

TEMPLATES = [{
    "BACKEND": "django.template.backends.django.DjangoTemplates",
    "DIRS": [PACKAGE_DIR / "templates"],
    "APP_DIRS": True,
    "OPTIONS": {"context_processors": [
        "django.template.context_processors.request",
        "django.contrib.auth.context_processors.auth",
        "django.contrib.messages.context_processors.messages",
    ]},
}]

DATABASES = {"default": database(os.environ.get("DATABASE_URL"))}
DEFAULT_AUTO_FIELD = "django.db.models.BigAutoField"

_VALIDATION = "django.contrib.auth.password_validation"
AUTH_PASSWORD_VALIDATORS = [
    {"NAME": f"{_VALIDATION}.UserAttributeSimilarityValidator"},
    {"NAME": f"{_VALIDATION}.MinimumLengthValidator"},
    {"NAME": f"{_VALIDATION}.CommonPasswordValidator"},
    {"NAME": f"{_VALIDATION}.NumericPasswordValidator"},
]

LANGUAGE_CODE = "fr"
if django.VERSION < (4, 0):
    USE_L10N = True  # dates and numbers as in French, which later versions always do
TIME_ZONE = machine_time_zone()
USE_TZ = True

LOGOUT_REDIRECT_URL = "index"

# Machines are shared: a log-in ends with the browser, and after a working day at most.
SESSION_EXPIRE_AT_BROWSER_CLOSE = True
SESSION_COOKIE_AGE = 8 * 60 * 60

# More than anybody may send at once (see hubs/limits.py): Django refuses a form with more
DATA_UPLOAD_MAX_NUMBER_FILES = 2000
FILE_UPLOAD_HANDLERS = [f"{PACKAGE}.hubs.uploads.NamelessFileHandler"]

STATIC_URL = "/static/"
STATICFILES_DIRS = [PACKAGE_DIR / "static"]
STATIC_ROOT = BASE_DIR / "statiques"  # for a web server that sends them itself

# Without debug mode, errors would go to nobody: they belong in the server's terminal.
LOGGING = {
    "version": 1,
    "disable_existing_loggers": False,
    "formatters": {
        "harmless": {"()": f"{PACKAGE}.hubs.terminal.Formatter"},
        "request": {"()": "django.utils.log.ServerFormatter", "style": "{",
                    "format": "[{server_time}] {message}"},
    },
    "handlers": {
        "terminal": {"class": f"{PACKAGE}.hubs.terminal.Handler", "level": "ERROR",
                     "formatter": "harmless"},
        "requests": {"class": f"{PACKAGE}.hubs.terminal.Handler", "formatter": "request"},
    },
    "root": {"handlers": ["terminal"]},
    "loggers": {"django.server": {"handlers": ["requests"], "level": "INFO", "propagate": False}},
}

# Browsers ignore this header where there is no encryption, and complain of it.
SECURE_CROSS_ORIGIN_OPENER_POLICY = None
