// The deployment's settings, edited where the page is served; empty values turn uploads off.
window.duskroomConfig = {
  // Analytics project key (32 lowercase hexadecimal characters) and server address (https).
  analyticsKey: '',
  analyticsUrl: ''
};
